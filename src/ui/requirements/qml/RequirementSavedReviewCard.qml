pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One saved official-source review: what it is, whether the platform shows
// it as submitted, the saved text, dates as the source wrote them, when it
// was read and the official link. It never claims a deadline or completion.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementSavedReview review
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
        spacing: 7
        RequirementNoteLine {
            text: card.review.title
            tone: "primary"
            font.pixelSize: Theme.sectionSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine {
            text: card.review.chapterHeading
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine {
            objectName: "saved-review-status"
            text: card.review.statusLine
            tone: card.review.submitted ? "green" : "secondary"
            font.pixelSize: Theme.smallSize
        }
        RequirementQuoteText { text: card.review.excerpt }
        Repeater {
            model: card.review.sourceDateRows
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                font.pixelSize: Theme.smallSize
            }
        }
        RequirementShowMore {
            sectionModel: card.sectionModel
            value: card.review.sourceDateRowsMore
        }
        Repeater {
            model: card.review.nativeDateRows
            delegate: RequirementNoteLine {
                required property string modelData
                text: modelData
                font.pixelSize: Theme.smallSize
            }
        }
        RequirementShowMore {
            sectionModel: card.sectionModel
            value: card.review.nativeDateRowsMore
        }
        RequirementNoteLine {
            objectName: "saved-review-read-line"
            text: card.review.readLine
            font.pixelSize: Theme.captionSize
        }
        RequirementQuoteText { text: card.review.versionLine; tone: "secondary"; font.pixelSize: Theme.tinySize }
        RequirementNoteLine { text: card.review.readStatusLine; font.pixelSize: Theme.tinySize }
        RequirementLinkLine {
            linkName: "saved-review-link"
            sectionModel: card.sectionModel
            linkIndex: card.review.linkIndex
            text: "查看官方来源"
        }
    }
}
