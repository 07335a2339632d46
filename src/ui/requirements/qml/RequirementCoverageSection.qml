pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Per-course source coverage: the count of courses, what is still open, and
// behind a disclosure one card per course.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementCoverage coverage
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
        spacing: 5
        RequirementNoteLine {
            text: card.coverage.courseHeading
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
        }
        RequirementNoteLine {
            text: card.coverage.courseSummaryLine
            tone: "orange"
            font.pixelSize: Theme.smallSize
        }
        RequirementSourceDisclosure {
            id: disclosure
            Layout.fillWidth: true
            sectionModel: card.sectionModel
            title: card.coverage.courseTitle
            context: card.coverage.courseContext
            identifier: "course-source-coverage-disclosure"

            Repeater {
                model: disclosure.expanded ? card.coverage.courseCards : []
                delegate: RequirementCourseCoverageCard {
                    Layout.fillWidth: true
                    sectionModel: card.sectionModel
                }
            }
            RequirementShowMore {
                visible: disclosure.expanded && text !== ""
                sectionModel: card.sectionModel
                value: card.coverage.courseCardsMore
            }
        }
    }
}
