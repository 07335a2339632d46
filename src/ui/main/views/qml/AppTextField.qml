import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A one-line text field on white with the theme's border, accent while it
// has the focus, ringed while the keyboard brought the focus to it (a click
// shows the caret only); the caller names it after its label.
//
// A text put in the field (a bound value, a re-read, a row picked elsewhere)
// leaves the cursor at its end, and a field narrower than its text scrolls
// to keep the cursor in sight: a long name would show its end. So the
// cursor goes to the start whenever the text changes by any other way than
// the student's own editing, and when the student leaves the field: a name
// reads from its beginning at any width. While the student edits, the
// cursor stays where they put it, also while another window or a pop-up
// has the keyboard for a moment.
TextField {
    id: field
    // Qt tells of an edit (textEdited) just before the change it makes
    // (textChanged): what the student's edit made, until that change.
    QtObject {
        id: edit
        property bool pending: false
        property string text: ""
    }
    onTextEdited: {
        edit.text = field.text
        edit.pending = true
    }
    onTextChanged: {
        if (!edit.pending || field.text !== edit.text)
            field.cursorPosition = 0
        edit.pending = false
    }
    onActiveFocusChanged: {
        if (!field.activeFocus && field.focusReason !== Qt.ActiveWindowFocusReason
                && field.focusReason !== Qt.PopupFocusReason)
            field.cursorPosition = 0
    }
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
