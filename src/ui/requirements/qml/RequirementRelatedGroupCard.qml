pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Two or more related candidates in one card, never merged: how many there
// are, the warning that they may not be one action, each member's own
// state, dates and evidence, and every member's own card behind one
// disclosure.
Rectangle {
    id: root
    required property RequirementSectionViewModel sectionModel
    required property requirementRelatedGroup group
    implicitHeight: rows.implicitHeight + 40
    radius: 14
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    ColumnLayout {
        id: rows
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        RequirementNoteLine { text: root.group.courseLine; font.weight: Font.DemiBold }
        RequirementNoteLine {
            objectName: "requirement-group-title"
            text: root.group.title
            tone: "primary"
            font.pixelSize: Theme.panelTitleSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine { text: root.group.warning; tone: "orange" }
        Repeater {
            model: root.group.members
            delegate: ColumnLayout {
                id: member
                required property requirementGroupMember modelData
                Layout.fillWidth: true
                spacing: 4
                RequirementNoteLine { text: member.modelData.title; tone: "primary" }
                RequirementNoteLine { text: member.modelData.headline; font.pixelSize: Theme.smallSize }
                Repeater {
                    model: member.modelData.datedRows
                    delegate: RequirementQuoteText {
                        required property string modelData
                        text: modelData
                        font.pixelSize: Theme.smallSize
                    }
                }
                RequirementShowMore {
                    sectionModel: root.sectionModel
                    value: member.modelData.datedRowsMore
                }
                Repeater {
                    model: member.modelData.fieldRows
                    delegate: RequirementFieldRow {
                        sectionModel: root.sectionModel
                        pixelSize: Theme.smallSize
                    }
                }
                RequirementShowMore {
                    sectionModel: root.sectionModel
                    value: member.modelData.fieldRowsMore
                }
            }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.group.membersMore
        }
        RequirementSourceDisclosure {
            id: evidence
            Layout.fillWidth: true
            sectionModel: root.sectionModel
            title: root.group.disclosureTitle
            context: root.group.disclosureContext
            identifier: root.group.disclosureIdentifier
            firstExpanded: root.group.initiallyExpanded

            Repeater {
                model: evidence.expanded ? root.group.memberCards : []
                delegate: RequirementCandidateCard {
                    required property requirementCandidateCard modelData
                    Layout.fillWidth: true
                    sectionModel: root.sectionModel
                    card: modelData
                }
            }
            RequirementShowMore {
                visible: evidence.expanded && text !== ""
                sectionModel: root.sectionModel
                value: root.group.memberCardsMore
            }
        }
    }
}
