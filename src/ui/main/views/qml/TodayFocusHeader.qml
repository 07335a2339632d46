pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The next open deadline with its countdown, or an honest word on what is
// not known, with the task's open and completion controls.
ColumnLayout {
    id: header
    required property TodayPageModel model
    readonly property todayFocus values: model.page.focus
    spacing: 15

    RowLayout {
        spacing: 8
        FusionText { text: header.values.label; secondary: true; font.pixelSize: Theme.captionSize; font.weight: Font.Medium }
        TodayDueBadge { text: header.values.badge }
    }

    // No open deadline known.
    FusionText {
        Layout.fillWidth: true
        visible: !header.values.hasTask
        text: header.values.emptyTitle
        font.pixelSize: Theme.titleSize
        font.weight: Font.DemiBold
    }
    FusionText {
        Layout.fillWidth: true
        visible: !header.values.hasTask
        text: header.values.emptyNote
        secondary: true
        font.pixelSize: Theme.smallSize
    }
    FusionButton {
        objectName: "fusion-view-courses"
        visible: !header.values.hasTask
        text: header.values.emptyButton
        onClicked: header.model.showPage("courses")
    }

    // The next open deadline.
    TodayTaskTitleButton {
        Layout.fillWidth: true
        visible: header.values.hasTask
        objectName: "fusion-task-" + header.values.taskId
        text: header.values.title
        font.pixelSize: Theme.pageTitleSize
        font.weight: Font.Bold
        maximumLineCount: 3
        onClicked: header.model.openTask(header.values.taskId, true)
    }
    RowLayout {
        visible: header.values.hasTask
        spacing: 8
        FusionCourseTag { code: header.values.courseCode; colorIndex: header.values.courseColor }
        FusionText {
            Layout.fillWidth: true
            text: header.values.courseTitle
            secondary: true
            font.pixelSize: Theme.captionSize
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    RowLayout {
        visible: header.values.hasTask
        Layout.topMargin: 7
        Layout.bottomMargin: 7
        spacing: 16
        FusionText {
            objectName: "fusion-focus-time"
            text: header.values.time
            font.pixelSize: Theme.heroSize
            font.weight: Font.DemiBold
            color: Theme.accent
            wrapMode: Text.NoWrap
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            FusionText { Layout.fillWidth: true; text: header.values.day; secondary: true; font.pixelSize: Theme.smallSize }
            FusionText {
                Layout.fillWidth: true
                objectName: "fusion-focus-countdown"
                text: header.values.countdown
                secondary: true
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: header.values.hasTask
        spacing: 12
        FusionButton {
            objectName: "fusion-open-task"
            primary: true
            text: header.values.viewTask
            target: header.values.title
            symbol: "→"
            onClicked: header.model.openTask(header.values.taskId, true)
        }
        Item { Layout.fillWidth: true }
        AppCheckBox {
            id: mark
            objectName: "fusion-mark-complete"
            visible: header.values.canMark
            enabled: header.values.markEnabled
            checked: header.values.marked
            text: header.values.markLabel
            target: header.values.title
            font.pixelSize: Theme.captionSize
            HoverToolTip { control: mark; text: header.values.markHelp }
            onToggled: {
                header.model.setTaskComplete(header.values.taskId, mark.checked)
                mark.checked = Qt.binding(() => header.values.marked)
            }
        }
        FusionText {
            visible: !(header.values.canMark) && text !== ""
            text: header.values.status
            secondary: true
            font.pixelSize: Theme.captionSize
        }
    }
}
