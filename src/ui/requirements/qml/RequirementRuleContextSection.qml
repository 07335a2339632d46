pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Course rule contexts beside the requirements, each a collapsed disclosure
// onto the rule's metadata; nothing at all without contexts.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.ruleHeading !== ""
    implicitHeight: rows.implicitHeight + 28
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    ColumnLayout {
        id: rows
        x: 14
        y: 14
        width: card.width - 28
        spacing: 10
        RequirementNoteLine {
            text: card.parts.ruleHeading
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.bold: true
        }
        RequirementNoteLine { text: card.parts.ruleNote; tone: "orange"; font.pixelSize: Theme.smallSize }
        Repeater {
            model: card.parts.ruleContexts
            delegate: RequirementSourceDisclosure {
                id: context
                required property requirementRuleContext modelData
                Layout.fillWidth: true
                sectionModel: card.sectionModel
                title: modelData.label
                identifier: modelData.identity
                RequirementMetadataPanel {
                    Layout.fillWidth: true
                    visible: context.expanded && context.modelData.metadata.heading !== ""
                    sectionModel: card.sectionModel
                    metadata: context.modelData.metadata
                }
            }
        }
        RequirementShowMore {
            sectionModel: card.sectionModel
            value: card.parts.ruleContextsMore
        }
    }
}
