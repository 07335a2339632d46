import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A small header or toolbar button (arrows, "?", the quick check): named by
// its text unless the caller names it, pressed by screen readers, and
// ringed while it has the keyboard focus.
ToolButton {
    id: button
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    FocusRing { shown: button.visualFocus; controlRadius: 3 }
}
