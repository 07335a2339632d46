pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The summary card at the top of the requirement section: the entry row,
// what still needs confirming, the simulation notice, the host's extra
// view, the refresh state, the gap notice, the unfinished source scans and
// the count of linked bodies still unverified.
Rectangle {
    id: card
    objectName: "requirement-summary-card"
    required property RequirementSectionViewModel sectionModel
    required property requirementSection section
    // Views the host places inside the card, below the simulation notice.
    default property alias extraView: extra.data
    signal openRequested()
    implicitHeight: rows.implicitHeight + 36
    radius: 14
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    ColumnLayout {
        id: rows
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        RequirementEntryRow {
            Layout.fillWidth: true
            section: card.section
            onOpenRequested: card.openRequested()
        }
        RequirementNoteLine { text: card.section.applicabilityWarning; tone: "orange" }
        RequirementNoteLine { text: card.section.simulationNotice; tone: "orange" }
        ColumnLayout {
            id: extra
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 8
        }
        RequirementNoteLine {
            objectName: "requirement-refresh-state"
            text: card.section.refreshStateLine
            font.pixelSize: Theme.smallSize
        }
        RequirementNoteLine { text: card.section.summaryGapNotice }
        Repeater {
            model: card.section.incompleteScanNotices
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                tone: "orange"
            }
        }
        RequirementShowMore {
            sectionModel: card.sectionModel
            value: card.section.incompleteScanNoticesMore
        }
        RequirementNoteLine {
            objectName: "requirement-linked-coverage-summary"
            text: card.section.linkedCoverageSummary
            tone: "orange"
            font.pixelSize: Theme.smallSize
        }
    }
}
