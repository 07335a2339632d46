pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The grading and requirement statements the sources attach to one
// candidate or document; nothing without any.
ColumnLayout {
    id: panel
    required property RequirementSectionViewModel sectionModel
    required property requirementMetadataPanel metadata
    objectName: "assessment-metadata-source-panel"
    visible: metadata.heading !== ""
    spacing: 6

    RequirementNoteLine {
        text: panel.metadata.heading
        tone: "primary"
        font.pixelSize: Theme.headingSize
        font.bold: true
    }
    Repeater {
        model: panel.metadata.attributes
        delegate: ColumnLayout {
            id: attribute
            required property requirementMetadataAttribute modelData
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: attribute.modelData.leading
                delegate: RequirementMetadataLine { sectionModel: panel.sectionModel }
            }
            RequirementShowMore {
                sectionModel: panel.sectionModel
                value: attribute.modelData.leadingMore
            }
            RequirementSourceDisclosure {
                id: context
                Layout.fillWidth: true
                visible: attribute.modelData.hasContext
                sectionModel: panel.sectionModel
                title: "查看完整来源上下文"
                identifier: attribute.modelData.contextIdentity
                Repeater {
                    model: context.expanded ? attribute.modelData.contextExcerpts : []
                    delegate: RequirementQuoteText {
                        required property string modelData
                        text: modelData
                    }
                }
                RequirementShowMore {
                    visible: context.expanded && text !== ""
                    sectionModel: panel.sectionModel
                    value: attribute.modelData.contextExcerptsMore
                }
            }
            Repeater {
                model: attribute.modelData.trailing
                delegate: RequirementMetadataLine { sectionModel: panel.sectionModel }
            }
            RequirementShowMore {
                sectionModel: panel.sectionModel
                value: attribute.modelData.trailingMore
            }
        }
    }
    RequirementShowMore {
        sectionModel: panel.sectionModel
        value: panel.metadata.attributesMore
    }
}
