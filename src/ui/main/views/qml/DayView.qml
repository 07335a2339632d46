pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Everything the local records hold for a selected day other than today:
// whether it is past or future, its classes, its tasks and its assessments.
ColumnLayout {
    id: view
    required property DayViewModel day
    spacing: 20

    component Title: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        visible: text !== ""
    }

    NoteLabel { text: view.day.banner; font.pixelSize: Theme.smallSize }
    TaskCoverageView {
        objectName: "dayCoverage"
        Layout.fillWidth: true
        model: view.day.coverage
    }
    Title { text: view.day.classesTitle }
    NoteLabel { text: view.day.noClassesNote }
    Repeater {
        model: view.day.classes
        delegate: DayClassRow {
            Layout.fillWidth: true
            day: view.day
        }
    }
    Title { text: view.day.tasksTitle }
    NoteLabel { text: view.day.noTasksNote }
    Repeater {
        model: view.day.tasks
        delegate: DayTaskRow {
            Layout.fillWidth: true
            rows: view.day.tasks
        }
    }
    Title { text: view.day.assessmentsTitle }
    Repeater {
        model: view.day.assessments
        delegate: Surface {
            id: exam
            required property string dayHeading
            required property string time
            required property string location
            Layout.fillWidth: true
            spacing: 7
            NoteLabel { text: exam.dayHeading; tone: "primary"; font.pixelSize: Theme.emphasisSize; font.weight: Font.DemiBold }
            NoteLabel { text: exam.time; tone: "primary" }
            NoteLabel { text: exam.location; font.pixelSize: Theme.smallSize }
        }
    }
}
