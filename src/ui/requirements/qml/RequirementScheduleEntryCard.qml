pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One saved schedule row: title and role, the date as written, its notes
// and qualification, the quotes, the read line and the official link.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementScheduleEntry modelData
    Layout.fillWidth: true
    implicitHeight: rows.implicitHeight + 24
    radius: 10
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    ColumnLayout {
        id: rows
        x: 12
        y: 12
        width: card.width - 24
        spacing: 6
        RequirementNoteLine {
            text: card.modelData.title
            tone: "primary"
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine { text: card.modelData.date; tone: "primary"; font.pixelSize: Theme.headingSize }
        RequirementNoteLine { text: card.modelData.contextNote; font.pixelSize: Theme.smallSize }
        RequirementQuoteText { text: card.modelData.contextQuote; font.pixelSize: Theme.smallSize }
        RequirementNoteLine { text: card.modelData.timeBasis; font.pixelSize: Theme.smallSize }
        RequirementNoteLine { text: card.modelData.qualification; font.pixelSize: Theme.smallSize }
        RequirementNoteLine { text: card.modelData.yearBasis; font.pixelSize: Theme.captionSize }
        RequirementQuoteText { text: card.modelData.rawQuote; font.pixelSize: Theme.smallSize }
        RequirementNoteLine { text: card.modelData.readLine; font.pixelSize: Theme.captionSize }
        RequirementLinkLine {
            linkName: "saved-schedule-link"
            sectionModel: card.sectionModel
            linkIndex: card.modelData.linkIndex
            text: "查看官方来源"
        }
    }
}
