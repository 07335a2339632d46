pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One course: code and title (a click expands or collapses the card), the
// resource hint, the hide button, the next step, the week's badges and the
// next assessment; an expanded card adds its expanded content.
Surface {
    id: card
    required property CourseCardListModel cards
    required property int index
    required property string courseCode
    required property string shortCode
    required property string title
    required property string accessibilityLabel
    required property string chevron
    required property string resourceHint
    required property string hideButton
    required property string hideAccessibilityLabel
    required property string hideTooltip
    required property string gradeSummary
    required property string nextTaskTitle
    required property string nextTaskTime
    required property string nextTaskTimeTone
    required property string summaryLine
    required property var badges
    required property string nextAssessmentTitle
    required property string nextAssessmentTime
    required property string nextAssessmentWeight
    required property bool expanded
    required property ExpandedCourseModel expandedContent
    required property TaskCoverageModel coverage
    objectName: "courseCard-" + courseCode

    spacing: 13

    // The groups of wrapped lines are columns, not nested layouts: a nested
    // layout handed a new width while its lines re-flow can give up
    // re-arranging and leave a line drawn at its old place, over the lines
    // below it. A column places its lines again whenever one changes height.
    AbstractButton {
        id: header
        FocusRing { shown: header.visualFocus }
        Accessible.onPressAction: clicked()
        objectName: "courseToggle"
        DisclosureState { expanded: card.expanded }
        Layout.fillWidth: true
        padding: 0
        Accessible.name: card.accessibilityLabel
        onClicked: card.cards.toggleExpansionAfterClick(card.index)
        contentItem: CourseCardHeading {
            shortCode: card.shortCode
            title: card.title
            chevron: card.chevron
        }
        ArrivalGuard { anchors.fill: parent; subject: header.Accessible.name }
    }
    NoteLabel { text: card.resourceHint }
    LinkButton {
        id: hide
        objectName: "hideCourse"
        text: card.hideButton
        Accessible.name: card.hideAccessibilityLabel
        tone: "secondary"
        HoverToolTip { control: hide; text: card.hideTooltip }
        onClicked: card.cards.hideCourse(card.index)
    }
    NoteLabel { text: card.gradeSummary; font.weight: Font.Medium }
    TaskCoverageView {
        objectName: "courseCoverage"
        Layout.fillWidth: true
        model: card.coverage
        target: card.courseCode
    }
    Column {
        id: nextStep
        Layout.fillWidth: true
        spacing: 4
        NoteLabel { width: nextStep.width; text: card.nextTaskTitle; tone: "primary"; font.pixelSize: Theme.headingSize }
        NoteLabel { width: nextStep.width; text: card.nextTaskTime; tone: card.nextTaskTimeTone }
        NoteLabel { width: nextStep.width; text: card.summaryLine }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: card.badges
            delegate: Badge {
                required property string modelData
                text: modelData
                tone: "secondary"
            }
        }
    }
    Column {
        id: nextAssessment
        Layout.fillWidth: true
        visible: card.nextAssessmentTitle !== ""
        spacing: 5
        NoteLabel {
            width: nextAssessment.width
            text: card.nextAssessmentTitle
            tone: "primary"
            font.weight: Font.Medium
        }
        NoteLabel { width: nextAssessment.width; text: card.nextAssessmentTime }
        NoteLabel { width: nextAssessment.width; text: card.nextAssessmentWeight }
    }
    ExpandedCourse {
        objectName: "expandedCourse"
        Layout.fillWidth: true
        visible: card.expanded
        content: card.expandedContent
        course: card.courseCode
    }
}
