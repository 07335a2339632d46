pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The conditional source options of a saved display group: each option's
// members side by side behind their own disclosures; whether a condition
// applies to the student stays open.
Rectangle {
    id: box
    required property RequirementSectionViewModel sectionModel
    required property list<requirementConditionalOption> options
    required property requirementMore more
    visible: options.length > 0
    implicitHeight: rows.implicitHeight + 24
    radius: 8
    color: Theme.background

    ColumnLayout {
        id: rows
        x: 12
        y: 12
        width: box.width - 24
        spacing: 8
        RequirementNoteLine {
            text: "条件来源选项 · 个人分配待核对"
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.bold: true
        }
        RequirementNoteLine {
            text: "各选项的行动和日期分别保留。来源条件是否适用于本人、具体分配到哪次仍为 UNKNOWN。"
            font.pixelSize: Theme.smallSize
        }
        Repeater {
            model: box.options
            delegate: RequirementSourceDisclosure {
                id: option
                required property requirementConditionalOption modelData
                Layout.fillWidth: true
                sectionModel: box.sectionModel
                title: modelData.label
                identifier: modelData.identity
                stateKey: modelData.stateKey
                RequirementNoteLine { text: option.modelData.actionLine; tone: "primary" }
                Repeater {
                    model: option.expanded ? option.modelData.periodRows : []
                    delegate: RequirementQuoteText {
                        required property string modelData
                        text: modelData
                    }
                }
                RequirementShowMore {
                    visible: option.expanded && text !== ""
                    sectionModel: box.sectionModel
                    value: option.modelData.periodRowsMore
                }
                RequirementMetadataPanel {
                    Layout.fillWidth: true
                    sectionModel: box.sectionModel
                    metadata: option.modelData.metadata
                }
                Repeater {
                    model: option.expanded ? option.modelData.evidence : []
                    delegate: RequirementSourceExcerptRow {
                        sectionModel: box.sectionModel
                        linkName: "conditional-option-link"
                    }
                }
                RequirementShowMore {
                    visible: option.expanded && text !== ""
                    sectionModel: box.sectionModel
                    value: option.modelData.evidenceMore
                }
                Repeater {
                    model: option.expanded ? option.modelData.ownedContexts : []
                    delegate: RequirementOwnedContext { sectionModel: box.sectionModel }
                }
                RequirementShowMore {
                    visible: option.expanded && text !== ""
                    sectionModel: box.sectionModel
                    value: option.modelData.ownedContextsMore
                }
            }
        }
        RequirementShowMore {
            sectionModel: box.sectionModel
            value: box.more
        }
    }
}
