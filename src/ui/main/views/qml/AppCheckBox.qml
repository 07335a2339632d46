import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A check box: named by its text, ringed while it has the keyboard focus,
// and ticked by a screen reader's toggle or press exactly as by a click.
// Qt's own action flips the box without the toggled signal that users of
// the box save on, so the box showed a change that was never made.
CheckBox {
    id: control
    Accessible.name: text
    Accessible.onToggleAction: control.toggleAsClicked()
    Accessible.onPressAction: control.toggleAsClicked()
    FocusRing { shown: control.visualFocus; controlRadius: 4 }

    function toggleAsClicked() {
        if (!control.enabled)
            return
        control.toggle()
        control.toggled()
        control.clicked()
    }
}
