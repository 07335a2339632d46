import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The program's push button: the desktop look, its text as its name to
// screen readers, their press action, and the keyboard focus ring.
Button {
    id: button
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    FocusRing { shown: button.visualFocus; controlRadius: 3 }
}
