pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The day as a rail: two-hour marks, today's classes as bars, timed
// deadlines as diamonds and a marker for now.
ColumnLayout {
    id: timeline
    required property TodayPageModel model
    readonly property todayTimeline values: model.page.timeline
    spacing: 22

    FusionText { text: timeline.values.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
    Item {
        id: rail
        Layout.fillWidth: true
        implicitHeight: 185

        Repeater {
            model: timeline.values.marks
            delegate: Column {
                id: mark
                required property todayTimelineMark modelData
                x: mark.modelData.fraction * rail.width - width / 2
                y: 90 - height / 2
                spacing: 2
                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 1; height: 145; color: Theme.line }
                FusionText { text: mark.modelData.label; secondary: true; font.pixelSize: Theme.tinySize }
            }
        }
        Repeater {
            model: timeline.values.classes
            delegate: AbstractButton {
                id: classItem
                FocusRing { shown: classItem.visualFocus; controlRadius: 4 }
                Accessible.onPressAction: clicked()
                required property todayTimelineClass modelData
                objectName: "fusion-timeline-class-" + classItem.modelData.index
                x: Math.min(classItem.modelData.start * rail.width, Math.max(rail.width - 140, 0))
                y: classItem.modelData.lower ? 70 : 20
                width: 140
                padding: 0
                Accessible.name: classItem.modelData.label
                onClicked: timeline.model.openClass(classItem.modelData.index)
                contentItem: Column {
                    spacing: 6
                    Rectangle {
                        width: Math.max(12, (classItem.modelData.end - classItem.modelData.start) * rail.width)
                        height: 8
                        radius: 4
                        color: Theme.courseTagColor(classItem.modelData.courseColor)
                    }
                    FusionText {
                        width: 140
                        text: classItem.modelData.label
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    FusionText { text: classItem.modelData.course; secondary: true; font.pixelSize: Theme.tinySize }
                }
            }
        }
        Repeater {
            model: timeline.values.deadlines
            delegate: AbstractButton {
                id: deadline
                FocusRing { shown: deadline.visualFocus; controlRadius: 4 }
                Accessible.onPressAction: clicked()
                required property todayTimelineDeadline modelData
                objectName: "fusion-timeline-task-" + deadline.modelData.id
                x: Math.min(deadline.modelData.fraction * rail.width, Math.max(rail.width - 220, 0))
                y: deadline.modelData.lower ? 139 : 120
                width: 220
                padding: 0
                Accessible.name: deadline.modelData.label
                onClicked: timeline.model.openTask(deadline.modelData.id, false)
                // Later markers cover earlier ones where the labels meet.
                background: Rectangle { color: Theme.card }
                contentItem: FusionText {
                    text: "◆ " + deadline.modelData.label
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
        }
        Column {
            x: Math.max(0, Math.min(timeline.values.nowFraction * rail.width - 25, rail.width - 60))
            y: 0
            Rectangle {
                width: nowLabel.implicitWidth + 8
                height: nowLabel.implicitHeight + 8
                radius: height / 2
                color: Theme.accent
                FusionText {
                    id: nowLabel
                    anchors.centerIn: parent
                    text: timeline.values.nowLabel
                    font.pixelSize: Theme.tinySize
                    color: Theme.textOnAccent
                    wrapMode: Text.NoWrap
                }
            }
            Rectangle { x: 25; width: 2; height: 142; color: Theme.accent }
        }
    }
    FusionText { Layout.fillWidth: true; text: timeline.values.empty; secondary: true; font.pixelSize: Theme.captionSize }
}
