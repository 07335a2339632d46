pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One display group of a saved relation display, under its identity
// "candidate-<first member's id>"; an unresolved source event shows only
// its source panel, without an identity.
Rectangle {
    id: group
    required property RequirementSectionViewModel sectionModel
    required property requirementRelationGroup modelData
    objectName: modelData.identity
    Layout.fillWidth: true
    implicitHeight: rows.implicitHeight + (modelData.multiMember ? 32 : 0)
    radius: 12
    color: modelData.multiMember ? Theme.card : "transparent"
    border.width: modelData.multiMember ? 1 : 0
    border.color: Theme.line

    ColumnLayout {
        id: rows
        x: group.modelData.multiMember ? 16 : 0
        y: group.modelData.multiMember ? 16 : 0
        width: group.width - 2 * rows.x
        spacing: 10

        RequirementNoteLine {
            text: group.modelData.courseRuleNote
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.bold: true
        }
        RequirementNoteLine { text: group.modelData.courseRuleDetail }
        RequirementNoteLine {
            visible: group.modelData.multiMember
            text: group.modelData.heading
            tone: "primary"
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.DemiBold
        }
        Repeater {
            model: group.modelData.warnings
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                tone: "orange"
            }
        }
        RequirementShowMore {
            sectionModel: group.sectionModel
            value: group.modelData.warningsMore
        }
        Repeater {
            model: group.modelData.gradingAspects
            delegate: RequirementGradingSource { sectionModel: group.sectionModel }
        }
        RequirementShowMore {
            sectionModel: group.sectionModel
            value: group.modelData.gradingAspectsMore
        }
        Repeater {
            model: group.modelData.summaries
            delegate: ColumnLayout {
                id: summary
                required property requirementGroupMember modelData
                Layout.fillWidth: true
                spacing: 4
                RequirementNoteLine { text: summary.modelData.title; tone: "primary" }
                RequirementNoteLine { text: summary.modelData.headline }
                Repeater {
                    model: summary.modelData.datedRows
                    delegate: RequirementQuoteText {
                        required property string modelData
                        text: modelData
                        font.pixelSize: Theme.smallSize
                    }
                }
                RequirementShowMore {
                    sectionModel: group.sectionModel
                    value: summary.modelData.datedRowsMore
                }
                Repeater {
                    model: summary.modelData.fieldRows
                    delegate: RequirementFieldRow { sectionModel: group.sectionModel }
                }
                RequirementShowMore {
                    sectionModel: group.sectionModel
                    value: summary.modelData.fieldRowsMore
                }
            }
        }
        RequirementShowMore {
            sectionModel: group.sectionModel
            value: group.modelData.summariesMore
        }
        RequirementSourceDisclosure {
            id: members
            Layout.fillWidth: true
            visible: group.modelData.multiMember
            sectionModel: group.sectionModel
            title: group.modelData.disclosureTitle
            context: group.modelData.disclosureContext
            identifier: group.modelData.disclosureIdentifier
            stateKey: group.modelData.stateKey
            firstExpanded: group.modelData.initiallyExpanded
            Repeater {
                model: members.expanded ? group.modelData.memberCards : []
                delegate: RequirementCandidateCard {
                    required property requirementCandidateCard modelData
                    Layout.fillWidth: true
                    sectionModel: group.sectionModel
                    card: modelData
                }
            }
            RequirementShowMore {
                visible: members.expanded && text !== ""
                sectionModel: group.sectionModel
                value: group.modelData.memberCardsMore
            }
        }
        Repeater {
            model: group.modelData.multiMember ? [] : group.modelData.memberCards
            delegate: RequirementCandidateCard {
                required property requirementCandidateCard modelData
                Layout.fillWidth: true
                sectionModel: group.sectionModel
                card: modelData
            }
        }
        RequirementShowMore {
            visible: !group.modelData.multiMember && text !== ""
            sectionModel: group.sectionModel
            value: group.modelData.memberCardsMore
        }
        Repeater {
            model: group.modelData.sourcePanels
            delegate: RequirementSourcePanel { sectionModel: group.sectionModel }
        }
        RequirementShowMore {
            sectionModel: group.sectionModel
            value: group.modelData.sourcePanelsMore
        }
        RequirementConditionalOptions {
            Layout.fillWidth: true
            sectionModel: group.sectionModel
            options: group.modelData.options
            more: group.modelData.optionsMore
        }
    }
}
