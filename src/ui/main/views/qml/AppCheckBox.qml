import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A check box: named by its text (screen readers tick it with their toggle
// action, as Qt gives every check box), and ringed while it has the
// keyboard focus.
CheckBox {
    id: control
    Accessible.name: text
    FocusRing { shown: control.visualFocus; controlRadius: 4 }
}
