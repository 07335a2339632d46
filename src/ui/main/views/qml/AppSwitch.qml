import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// An on/off setting as a settings row: its text on the left, wrapping when
// the row is narrow, and the switch at the row's end, accent when on.
// Named by its text, switched by screen readers, and ringed while it has
// the keyboard focus. Callers act on `toggled`, which only the student's
// own switching emits, never a change of the bound `checked`.
Switch {
    id: control
    Layout.fillWidth: true
    spacing: Theme.buttonHorizontalPadding
    padding: Theme.buttonVerticalPadding / 2
    font.pixelSize: Theme.bodySize
    Accessible.name: text
    // Left to itself, Qt answers a screen reader's toggle or press by
    // flipping `checked` without `toggled` (and even while disabled): the
    // switch would show the new state while the program kept the old. The
    // action takes a click's path instead.
    Accessible.onToggleAction: control.switchAsClicked()
    Accessible.onPressAction: control.switchAsClicked()
    function switchAsClicked() {
        if (!control.enabled)
            return
        control.toggle()
        control.toggled()
        control.clicked()
    }
    opacity: enabled ? 1 : 0.42

    indicator: Rectangle {
        implicitWidth: Theme.iconSize * 2 + 4
        implicitHeight: Theme.iconSize + 4
        x: control.mirrored ? control.leftPadding : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.control
        Rectangle {
            width: Theme.iconSize
            height: Theme.iconSize
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: Theme.card
        }
    }
    contentItem: Label {
        leftPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
    FocusRing { shown: control.visualFocus; controlRadius: Theme.buttonRadius }
    // A switch that moved under the pointer, or whose setting changed under it,
    // takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: control.Accessible.name }
}
