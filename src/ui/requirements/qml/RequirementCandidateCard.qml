pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One requirement candidate: who and what it is, its state, the warnings
// that bear on it, its dated and field rows and owned passages, and behind
// "查看依据" the explanation, notes, official sources and metadata.
Rectangle {
    id: root
    required property RequirementSectionViewModel sectionModel
    required property requirementCandidateCard card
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

        RequirementNoteLine {
            text: root.card.courseLine
            font.weight: Font.DemiBold
        }
        RequirementNoteLine {
            objectName: "requirement-action-line"
            text: root.card.actionLine
            tone: "primary"
            font.pixelSize: Theme.panelTitleSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine { text: root.card.equivalentNote; font.pixelSize: Theme.smallSize }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AppIcon {
                Layout.alignment: Qt.AlignTop
                name: root.card.stateIsHistorical ? "x-office-calendar-symbolic" : "dialog-information-symbolic"
                color: root.card.stateIsHistorical ? Theme.secondary : Theme.orange
            }
            RequirementNoteLine {
                objectName: "requirement-state-line"
                text: root.card.stateLine
                tone: root.card.stateIsHistorical ? "secondary" : "orange"
            }
        }
        Repeater {
            model: root.card.provisionalNotices
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                tone: "orange"
            }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.provisionalNoticesMore
        }
        Repeater {
            model: root.card.gapNotes
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                tone: "orange"
            }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.gapNotesMore
        }
        Repeater {
            model: root.card.personalNotes
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                font.pixelSize: Theme.smallSize
            }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.personalNotesMore
        }
        Repeater {
            model: root.card.datedRows
            delegate: RequirementQuoteText {
                required property string modelData
                text: modelData
            }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.datedRowsMore
        }
        Repeater {
            model: root.card.fieldRows
            delegate: RequirementFieldRow { sectionModel: root.sectionModel }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.fieldRowsMore
        }
        Repeater {
            model: root.card.ownedContexts
            delegate: RequirementOwnedContext { sectionModel: root.sectionModel }
        }
        RequirementShowMore {
            sectionModel: root.sectionModel
            value: root.card.ownedContextsMore
        }
        RequirementSourceDisclosure {
            id: evidence
            Layout.fillWidth: true
            sectionModel: root.sectionModel
            title: root.card.disclosureTitle
            context: root.card.disclosureContext
            identifier: root.card.disclosureIdentifier
            stateKey: root.card.stateKey
            firstExpanded: root.card.initiallyExpanded

            // The details are created only while open.
            Repeater {
                model: evidence.expanded ? 1 : 0
                delegate: RequirementCandidateDetails {
                    Layout.fillWidth: true
                    sectionModel: root.sectionModel
                    card: root.card
                }
            }
        }
    }
}
