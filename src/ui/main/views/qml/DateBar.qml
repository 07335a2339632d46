pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Week steps, the date field and "back to today", then the strip of the
// selected week, Monday first.
ColumnLayout {
    id: bar
    required property DayViewModel day
    spacing: 10

    SystemPalette { id: palette }
    Tones { id: tones }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AppToolButton {
            id: previousWeek
            objectName: "previousWeekButton"
            icon.name: "go-previous-symbolic"
            Accessible.name: bar.day.previousWeekLabel
            HoverToolTip { control: previousWeek; text: bar.day.previousWeekLabel }
            onClicked: bar.day.stepWeek(-1)
        }
        AppToolButton {
            id: nextWeek
            objectName: "nextWeekButton"
            icon.name: "go-next-symbolic"
            Accessible.name: bar.day.nextWeekLabel
            HoverToolTip { control: nextWeek; text: bar.day.nextWeekLabel }
            onClicked: bar.day.stepWeek(1)
        }
        AppTextField {
            id: field
            objectName: "dateField"
            Layout.maximumWidth: 165
            Layout.preferredWidth: 140
            text: bar.day.dateText
            inputMask: "9999-99-99"
            Accessible.name: bar.day.dateFieldLabel
            onEditingFinished: {
                if (!bar.day.pickDate(field.text))
                    field.showDayShown()
            }
            // Left half typed (another window taking the keyboard for a
            // moment aside), the field shows the day shown again.
            onActiveFocusChanged: {
                if (!field.activeFocus && !field.acceptableInput && field.focusReason !== Qt.ActiveWindowFocusReason
                        && field.focusReason !== Qt.PopupFocusReason)
                    field.showDayShown()
            }
            // The day shown, bound again: an assignment of the text would
            // leave the field on that day for good while the week steps, the
            // strip and "back to today" move on.
            function showDayShown() {
                field.text = Qt.binding(() => bar.day.dateText)
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        LinkButton {
            objectName: "backToTodayButton"
            text: bar.day.backToTodayLabel
            onClicked: bar.day.backToToday()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 5
        // A fixed set of cells re-bound to each week: rebuilding the cells
        // inside the row on every selection would lose their layout.
        Repeater {
            model: bar.day.weekStrip.length
            delegate: AbstractButton {
                id: cell
                FocusRing { shown: cell.visualFocus; controlRadius: 9 }
                Accessible.onPressAction: clicked()
                required property int index
                readonly property dayStripCell modelData: bar.day.weekStrip[index]
                objectName: "weekStripDay-" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                padding: 0
                Accessible.name: modelData.accessibility
                onClicked: bar.day.selectDay(index)
                readonly property color ink: modelData.selected ? tones.color("accent") : palette.text
                background: Rectangle {
                    radius: 9
                    color: Qt.rgba(cell.ink.r, cell.ink.g, cell.ink.b, cell.modelData.selected ? 0.11 : 0.025)
                }
                contentItem: ColumnLayout {
                    spacing: 5
                    Label {
                        Layout.topMargin: 9
                        Layout.alignment: Qt.AlignHCenter
                        text: cell.modelData.top
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.captionSize
                        color: cell.ink
                    }
                    Label {
                        Layout.bottomMargin: 9
                        Layout.alignment: Qt.AlignHCenter
                        text: cell.modelData.bottom
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.largeSize
                        font.weight: cell.modelData.selected ? Font.DemiBold : Font.Normal
                        color: cell.ink
                    }
                }
                ArrivalGuard { anchors.fill: parent; subject: cell.Accessible.name }
            }
        }
    }
}
