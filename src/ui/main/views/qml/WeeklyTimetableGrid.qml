pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The weekly timetable grid: the day header, the hour labels and lines, the
// day columns with today tinted, the class blocks and the current-time
// line, all placed where the grid model computed. Scrolls sideways when the
// columns keep their minimum width, by its scroll bar and by Shift and the
// wheel. No flickable of its own: a turn of the wheel over the grid
// scrolls the page, wherever the pointer rests.
Item {
    id: grid
    required property WeekGridModel model
    readonly property real headerHeight: 52
    implicitHeight: model.gridHeight + 84
    clip: true

    ScrollBar {
        id: sideways
        objectName: "weekGridScrollBar"
        orientation: Qt.Horizontal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 1
        size: Math.min(1, grid.width / Math.max(1, grid.model.contentWidth))
        policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    WheelHandler {
        acceptedModifiers: Qt.ShiftModifier
        enabled: sideways.size < 1
        onWheel: event => sideways.position = grid.model.sidewaysPosition(sideways.position, sideways.size,
                                                                       event.angleDelta.y + event.angleDelta.x)
    }

    function reveal(block: Item) {
        // Shown right of the time axis, which covers the first gutter points.
        sideways.position = grid.model.revealingPosition(sideways.position, sideways.size, block.x,
                                                         grid.model.gutter + block.x + block.width)
    }

    SystemPalette { id: palette }

    // The time axis: the corner and the hour labels stay in place while the
    // days scroll sideways under them, on the page's own colour.
    Rectangle {
        objectName: "weekGridTimeAxis"
        z: 0.5
        width: grid.model.gutter
        height: grid.model.gridHeight + 84
        color: Theme.background
        Label {
            width: grid.model.gutter
            height: grid.headerHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: grid.model.cornerLabel
            textFormat: Text.PlainText
            font.pixelSize: Theme.tinySize
            color: palette.placeholderText
        }
        Repeater {
            model: grid.model.hourMarks
            delegate: Label {
                required property hourMark modelData
                objectName: "weekGridHourLabel"
                y: grid.headerHeight + 6 + modelData.y
                width: grid.model.gutter
                text: modelData.text
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: Theme.tinySize
                font.weight: Font.Medium
                color: palette.placeholderText
            }
        }
    }
    Tones { id: tones }
    readonly property color accent: tones.color("accent")
    readonly property color line: palette.text

    Item {
        objectName: "weekGridContent"
        x: -sideways.position * grid.model.contentWidth
        width: grid.model.contentWidth
        height: grid.model.gridHeight + 84

        // Header row: one cell per day, right of the time axis.
        Repeater {
            model: grid.model.headerCells
            delegate: Rectangle {
                id: cell
                required property weekDayCell modelData
                required property int index
                objectName: "weekDayHeader"
                x: grid.model.gutter + index * grid.model.columnWidth
                width: grid.model.columnWidth
                height: grid.headerHeight
                color: modelData.today ? Qt.rgba(grid.accent.r, grid.accent.g, grid.accent.b, 0.08) : "transparent"
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.weekday
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.smallSize
                        font.weight: Font.DemiBold
                        color: cell.modelData.today ? grid.accent : palette.placeholderText
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.date
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.captionSize
                        color: cell.modelData.today ? grid.accent : palette.placeholderText
                    }
                }
            }
        }

        // Body: the hour column and the day columns, 6 points below the header.
        Item {
            id: body
            y: grid.headerHeight + 6
            width: grid.model.contentWidth
            height: grid.model.gridHeight + 18

            Item {
                id: columns
                objectName: "weekGridColumns"
                x: grid.model.gutter
                width: grid.model.contentWidth - grid.model.gutter
                height: grid.model.gridHeight

                Repeater {
                    model: grid.model.headerCells
                    delegate: Item {
                        id: column
                        required property weekDayCell modelData
                        required property int index
                        x: index * grid.model.columnWidth
                        width: grid.model.columnWidth
                        height: grid.model.gridHeight
                        Rectangle {
                            anchors.fill: parent
                            color: column.modelData.today ? Qt.rgba(grid.accent.r, grid.accent.g, grid.accent.b, 0.025) : "transparent"
                        }
                        Rectangle {
                            width: 1
                            height: parent.height
                            color: Qt.rgba(grid.line.r, grid.line.g, grid.line.b, 0.06)
                        }
                        Repeater {
                            model: grid.model.hourMarks
                            delegate: Rectangle {
                                required property hourMark modelData
                                y: modelData.y
                                width: column.width
                                height: 1
                                color: Qt.rgba(grid.line.r, grid.line.g, grid.line.b, 0.07)
                            }
                        }
                    }
                }
                Repeater {
                    model: grid.model.blocks
                    delegate: TimetableBlock {
                        id: block
                        objectName: "timetableBlock"
                        onClicked: grid.model.select(index)
                        // Tab may reach a class scrolled out of sight sideways.
                        onActiveFocusChanged: if (activeFocus) grid.reveal(block)
                    }
                }
                // The current time in today's column; it lets clicks through.
                Item {
                    objectName: "currentTimeLine"
                    visible: grid.model.timeLineY >= 0
                    x: grid.model.timeLineX
                    y: grid.model.timeLineY - 2.5
                    width: grid.model.columnWidth
                    height: 5
                    enabled: false
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1.5
                        color: grid.accent
                    }
                    Rectangle {
                        width: 5
                        height: 5
                        radius: 2.5
                        color: grid.accent
                    }
                }
            }
        }
    }
}
