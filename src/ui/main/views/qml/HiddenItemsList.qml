pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The hidden courses with their restore button, the ignored tasks with
// their completion controls, then the layout's notice.
ColumnLayout {
    id: list
    required property SettingsPageModel model
    required property hiddenItems items
    spacing: 4

    Repeater {
        model: KeptRows { values: list.items.courses }
        delegate: RowLayout {
            id: course
            required property int index
            required property hiddenCourse modelData
            objectName: "hiddenCourse-" + modelData.courseCode
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            NoteLabel { text: course.modelData.title; tone: "primary" }
            AppButton {
                objectName: "restoreCourse"
                text: course.modelData.restoreButton
                // Each "Restore" says which course it brings back.
                Accessible.name: text + " · " + course.modelData.title
                onClicked: list.model.restoreCourse(course.index)
            }
        }
    }
    Repeater {
        model: KeptRows { values: list.items.tasks }
        delegate: ColumnLayout {
            id: task
            required property int index
            required property ignoredTask modelData
            objectName: "ignoredTask-" + modelData.identity
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 6
            NoteLabel { text: task.modelData.text; tone: "primary" }
            CompletionControls {
                Layout.fillWidth: true
                model: task.modelData.controls
                onActionChosen: (action) => list.model.applyIgnoredTaskAction(task.index, action)
            }
        }
    }
    NoteLabel { text: list.items.notice }
}
