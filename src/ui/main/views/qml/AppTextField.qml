import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A one-line text field, ringed while the keyboard brought the focus to it
// (a click shows the caret only); the caller names it after its label.
TextField {
    id: field
    FocusRing {
        shown: field.activeFocus && (field.focusReason === Qt.TabFocusReason || field.focusReason === Qt.BacktabFocusReason)
        controlRadius: 3
    }
}
