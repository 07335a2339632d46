import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A check box: named by its text, ticked by screen readers, and ringed
// while it has the keyboard focus. Callers act on `toggled`, which only the
// student's own ticking emits, never a change of the bound `checked`.
CheckBox {
    id: control
    Accessible.name: text
    // Left to itself, Qt answers a screen reader's toggle or press by
    // flipping `checked` without `toggled` (and even while disabled): the
    // box would show the new state while the program kept the old. The
    // action takes a click's path instead.
    Accessible.onToggleAction: control.tickAsClicked()
    Accessible.onPressAction: control.tickAsClicked()
    function tickAsClicked() {
        if (!control.enabled)
            return
        control.toggle()
        control.toggled()
        control.clicked()
    }
    FocusRing { shown: control.visualFocus; controlRadius: 4 }
}
