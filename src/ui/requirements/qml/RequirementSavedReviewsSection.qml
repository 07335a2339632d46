pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The saved source reviews that no course document already shows, under
// "官方来源与平台记录"; nothing without any.
ColumnLayout {
    id: section
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.savedReviewsHeading !== ""
    spacing: 12

    RequirementNoteLine {
        objectName: "saved-source-reviews"
        text: section.parts.savedReviewsHeading
        tone: "primary"
        font.pixelSize: Theme.sheetTitleSize
        font.bold: true
    }
    RequirementNoteLine { text: section.parts.savedReviewsNote }
    Repeater {
        model: section.parts.savedReviews
        delegate: RequirementSavedReviewCard {
            required property requirementSavedReview modelData
            Layout.fillWidth: true
            objectName: "saved-review-" + modelData.id
            sectionModel: section.sectionModel
            review: modelData
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.savedReviewsMore
    }
}
