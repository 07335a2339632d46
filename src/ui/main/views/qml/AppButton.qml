import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The program's push button: the desktop look, its text as its name to
// screen readers, their press action, and the keyboard focus ring.
Button {
    id: button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    FocusRing { shown: button.visualFocus; controlRadius: 3 }
}
