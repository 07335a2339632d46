import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A pop-up picker, ringed while it has the keyboard focus; the caller names
// it after its label.
ComboBox {
    id: control
    FocusRing { shown: control.visualFocus; controlRadius: 3 }
}
