import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A text area, ringed while the keyboard brought the focus to it (a click
// shows the caret only); the caller names it after its label.
TextArea {
    id: area
    FocusRing {
        shown: area.activeFocus && (area.focusReason === Qt.TabFocusReason || area.focusReason === Qt.BacktabFocusReason)
        controlRadius: 3
    }
}
