pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// A deadline due within two hours or already passed, tinted red.
Rectangle {
    id: row
    required property TodayPageModel model
    required property todayDueNowRow entry
    objectName: "fusion-due-now-row-" + row.entry.id
    implicitHeight: content.implicitHeight + 28
    radius: 10
    color: Theme.dueNowFill
    border.color: Theme.dueNowBorder

    RowLayout {
        id: content
        x: 14
        y: 14
        width: row.width - 28
        spacing: 13
        TodayDueBadge { text: row.entry.badge }
        TodayTaskTitleButton {
            Layout.fillWidth: true
            objectName: "fusion-task-" + row.entry.id
            text: row.entry.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            onClicked: row.model.openTask(row.entry.id, false)
        }
        FusionText { text: row.entry.when; color: Theme.red; font.pixelSize: Theme.smallSize; wrapMode: Text.NoWrap }
        FusionButton {
            objectName: "fusion-due-now-open-" + row.entry.id
            text: row.entry.button
            target: row.entry.title
            onClicked: row.model.openTask(row.entry.id, false)
        }
    }
}
