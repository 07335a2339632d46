pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Today's focus list: today's classes, what is due today (with today's class requirements),
// what was completed today, what is worth starting early, what comes next
// and the next assessments.
ColumnLayout {
    id: list
    required property TodayFocusModel model
    required property TodayClassesModel classes
    spacing: 24

    SystemPalette { id: palette }

    NoteLabel { objectName: "todayCompletionError"; text: list.model.completionError; tone: "red" }
    TodayScheduleView {
        objectName: "todayClasses"
        Layout.fillWidth: true
        model: list.classes
    }
    TaskCardSection {
        Layout.fillWidth: true
        title: list.model.dueTodayTitle
        count: list.model.dueTodayCount
        emptyText: list.model.dueTodayEmpty
        cards: list.model.dueToday
        Repeater {
            model: KeptRows { values: list.model.classRequirements }
            delegate: ClassRequirementRow {
                objectName: "classRequirementRow"
                Layout.fillWidth: true
                onChosen: index => list.model.openSession(index)
            }
        }
    }
    DisclosureGroup {
        objectName: "completedToday"
        Layout.fillWidth: true
        title: list.model.completedTodayLabel
        pixelSize: Theme.headingSize
        spacing: 10
        Repeater {
            model: list.model.completedToday
            delegate: TaskCard {
                Layout.fillWidth: true
                cards: list.model.completedToday
            }
        }
    }
    TaskCardSection {
        Layout.fillWidth: true
        visible: list.model.startEarly.count > 0
        title: list.model.startEarlyTitle
        emptyText: ""
        cards: list.model.startEarly
    }
    TaskCardSection {
        Layout.fillWidth: true
        title: list.model.comingUpTitle
        emptyText: list.model.comingUpEmpty
        cards: list.model.comingUp
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: 1
            color: palette.mid
            opacity: 0.5
        }
        SectionHeader {
            Layout.fillWidth: true
            title: list.model.assessmentsTitle
            count: list.model.assessments.count
        }
        NoteLabel { text: list.model.assessmentWarning; tone: "orange" }
        EmptyStateView {
            Layout.fillWidth: true
            visible: list.model.assessmentsEmptyTitle !== ""
            title: list.model.assessmentsEmptyTitle
            detail: list.model.assessmentsEmptyDetail
        }
        Repeater {
            model: list.model.assessments
            delegate: AssessmentCard {
                Layout.fillWidth: true
                cards: list.model.assessments
            }
        }
    }
}
