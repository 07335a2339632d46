import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// An on/off setting: named by its text (screen readers switch it with
// their toggle action, as Qt gives every switch), and ringed while it has
// the keyboard focus.
Switch {
    id: control
    Accessible.name: text
    FocusRing { shown: control.visualFocus; controlRadius: 4 }
}
