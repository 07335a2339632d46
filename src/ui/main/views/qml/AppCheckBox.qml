import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A check box: a rounded box with a slate border, filled with the accent
// and ticked in white when checked, its text beside it. Named by its text,
// ticked by screen readers, and ringed while it has the keyboard focus.
// Callers act on `toggled`, which only the student's own ticking emits,
// never a change of the bound `checked`.
CheckBox {
    id: control
    spacing: Theme.buttonVerticalPadding
    padding: Theme.buttonVerticalPadding / 2
    font.pixelSize: Theme.bodySize
    // What the box acts on (a task), said after its text to screen readers
    // only: the Today box marks another task once the first is marked.
    property string target: ""
    Accessible.name: target === "" ? text : text + " · " + target
    // Left to itself, Qt answers a screen reader's toggle or press by
    // flipping `checked` without `toggled` (and even while disabled): the
    // box would show the new state while the program kept the old. The
    // action takes a click's path instead.
    Accessible.onToggleAction: control.tickAsClicked()
    Accessible.onPressAction: control.tickAsClicked()
    function tickAsClicked() {
        if (!control.enabled)
            return
        control.toggle()
        control.toggled()
        control.clicked()
    }
    opacity: enabled ? 1 : 0.42

    indicator: Rectangle {
        implicitWidth: Theme.iconSize
        implicitHeight: Theme.iconSize
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: control.checked ? Theme.accent : Theme.card
        border.width: control.checked ? 0 : 1.5
        border.color: Theme.control
        AppIcon {
            anchors.centerIn: parent
            visible: control.checked
            name: "object-select-symbolic"
            color: Theme.textOnAccent
            size: Theme.iconSize - 4
        }
    }
    contentItem: Label {
        leftPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
        rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
    FocusRing { shown: control.visualFocus; controlRadius: 4 }
    // A box that moved under the pointer, or whose task changed under it,
    // takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: control.Accessible.name }
}
