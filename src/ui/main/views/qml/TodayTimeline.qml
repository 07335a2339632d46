pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The day as a rail: two-hour marks, today's classes as bars, timed
// deadlines as diamonds and a marker for now. Every marker stands at its
// time; labels that would meet go to the other row or are cut, whole in
// their tooltip and accessible name.
ColumnLayout {
    id: timeline
    required property TodayPageModel model
    readonly property todayTimeline values: model.page.timeline
    // Markers at their times, labels kept apart, for the rail's width.
    readonly property todayTimelineLayout spots: model.timelineLayout(values, rail.width, Theme.captionSize, Theme.tinySize)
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
                objectName: "timelineHourMark"
                x: mark.modelData.fraction * rail.width - width / 2
                y: 90 - height / 2
                spacing: 2
                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 1; height: 145; color: Theme.line }
                FusionText { text: mark.modelData.label; secondary: true; font.pixelSize: Theme.tinySize }
            }
        }
        Repeater {
            model: KeptRows { values: timeline.spots.classes }
            delegate: AbstractButton {
                id: classItem
                FocusRing { shown: classItem.visualFocus; controlRadius: 4 }
                Accessible.onPressAction: clicked()
                required property todayTimelineSpot modelData
                readonly property string toolTipText: classTitle.truncated || classCourse.truncated
                                                      ? modelData.label + "\n" + modelData.course : modelData.toolTip
                objectName: "fusion-timeline-class-" + classItem.modelData.index
                x: classItem.modelData.x
                y: classItem.modelData.y
                width: classItem.modelData.width
                padding: 0
                Accessible.name: classItem.modelData.label
                HoverToolTip { control: classItem; text: classItem.toolTipText }
                onClicked: timeline.model.openClass(classItem.modelData.index)
                // A plain child rather than the deferred content item: the
                // tool tip reads its labels by id.
                implicitHeight: classLabels.y + classLabels.implicitHeight
                Item {
                    anchors.fill: parent
                    Rectangle {
                        x: classItem.modelData.markerX
                        width: classItem.modelData.markerWidth
                        height: 8
                        radius: 4
                        color: Theme.courseTagColor(classItem.modelData.courseColor)
                    }
                    Column {
                        id: classLabels
                        x: classItem.modelData.labelX
                        y: 14
                        width: classItem.modelData.labelWidth
                        visible: width > 0
                        spacing: 0
                        FusionText {
                            id: classTitle
                            width: parent.width
                            text: classItem.modelData.label
                            font.pixelSize: Theme.captionSize
                            font.weight: Font.DemiBold
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        FusionText {
                            id: classCourse
                            width: parent.width
                            text: classItem.modelData.course
                            secondary: true
                            font.pixelSize: Theme.tinySize
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                }
                ArrivalGuard { anchors.fill: parent; subject: classItem.Accessible.name }
            }
        }
        Repeater {
            model: KeptRows { values: timeline.spots.deadlines }
            delegate: AbstractButton {
                id: deadline
                FocusRing { shown: deadline.visualFocus; controlRadius: 4 }
                Accessible.onPressAction: clicked()
                required property todayTimelineSpot modelData
                // The whole label when the rail had no room for it, or the
                // text drawn came out wider than measured and was cut.
                readonly property string toolTipText: deadlineLabel.truncated ? modelData.label : modelData.toolTip
                objectName: "fusion-timeline-task-" + deadline.modelData.id
                x: deadline.modelData.x
                y: deadline.modelData.y
                width: deadline.modelData.width
                padding: 0
                Accessible.name: deadline.modelData.label
                HoverToolTip { control: deadline; text: deadline.toolTipText }
                onClicked: timeline.model.openTask(deadline.modelData.id, false)
                implicitHeight: deadlineLabel.implicitHeight
                Item {
                    anchors.fill: parent
                    FusionText {
                        objectName: "timelineDiamond"
                        x: deadline.modelData.markerX
                        width: deadline.modelData.markerWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: "◆"
                        font.pixelSize: Theme.captionSize
                        wrapMode: Text.NoWrap
                    }
                    FusionText {
                        id: deadlineLabel
                        objectName: "timelineLabel"
                        x: deadline.modelData.labelX
                        width: deadline.modelData.labelWidth
                        visible: width > 0
                        text: deadline.modelData.label
                        font.pixelSize: Theme.captionSize
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                }
                ArrivalGuard { anchors.fill: parent; subject: deadline.Accessible.name }
            }
        }
        Column {
            objectName: "timelineNowMarker"
            // Where the layout kept the labels clear of its line.
            x: timeline.spots.nowMarkerX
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
            Rectangle { objectName: "timelineNowLine"; x: 25; width: 2; height: 142; color: Theme.accent }
        }
    }
    FusionText { Layout.fillWidth: true; text: timeline.values.empty; secondary: true; font.pixelSize: Theme.captionSize }
}
