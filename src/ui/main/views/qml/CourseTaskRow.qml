pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One open task of an expanded course: title with its Canvas link, time and
// source, completion controls and the way into the task details.
ColumnLayout {
    id: row
    objectName: "courseTaskRow"
    required property ExpandedCourseModel content
    required property int index
    required property courseTaskRow modelData
    required property string course
    // What the row's buttons act on, said after each label to screen
    // readers: every course's rows offer "Ignore" and "Task details".
    readonly property string target: modelData.title + " · " + course
    // The course's offer for a link no browser opened.
    property UnopenedLinkOffer offer: null
    Layout.fillWidth: true
    Layout.topMargin: 5
    Layout.bottomMargin: 5
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        NoteLabel {
            text: row.modelData.title
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.weight: Font.Medium
        }
        LinkButton {
            objectName: "courseTaskView"
            Layout.alignment: Qt.AlignTop
            text: row.modelData.viewButton
            target: row.target
            onClicked: row.content.openTask(row.index)
        }
    }
    UnopenedLinkNote { offer: row.offer; place: "task-" + row.index }
    NoteLabel { text: row.modelData.timeAndSource }
    CompletionControls {
        Layout.fillWidth: true
        model: row.modelData.controls
        target: row.target
        onActionChosen: (action) => row.content.applyTaskAction(row.index, action)
    }
    LinkButton {
        objectName: "courseTaskDetailsButton"
        text: row.modelData.detailsButton
        target: row.target
        onClicked: row.content.openTaskDetails(row.index)
    }
}
