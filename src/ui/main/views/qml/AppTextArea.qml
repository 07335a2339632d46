import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A text area, ringed while the keyboard brought the focus to it (a click
// shows the caret only); the caller names it after its label. Tab and
// Shift+Tab move on to the next and previous control instead of typing a
// tab character, so the keyboard never gets stuck in it.
TextArea {
    id: area
    Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing {
        shown: area.activeFocus && (area.focusReason === Qt.TabFocusReason || area.focusReason === Qt.BacktabFocusReason)
        // Inside its own edge: a text area usually fills a scroll view
        // that clips whatever lies outside it.
        gap: -2
        controlRadius: 3
    }
}
