import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A one-line text field on white with the theme's border, accent while it
// has the focus, ringed while the keyboard brought the focus to it (a click
// shows the caret only); the caller names it after its label.
TextField {
    id: field
    font.pixelSize: Theme.bodySize
    color: Theme.ink
    placeholderTextColor: Theme.secondary
    leftPadding: Theme.buttonVerticalPadding
    rightPadding: Theme.buttonVerticalPadding
    background: Rectangle {
        implicitWidth: 120
        implicitHeight: Theme.iconSize * 2
        radius: Theme.buttonRadius - 2
        color: Theme.card
        border.width: 1
        border.color: field.activeFocus ? Theme.accent : Theme.strongLine
    }
    FocusRing {
        shown: field.activeFocus && (field.focusReason === Qt.TabFocusReason || field.focusReason === Qt.BacktabFocusReason)
        controlRadius: Theme.buttonRadius - 2
    }
}
