import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Fernwhistle.Main

// The one tooltip of a control. It opens once the pointer has rested on
// the control a moment, so passing over a row of controls covers none of
// them; it stands below the control, clear of the pointer and of the
// control itself; a press closes it until the pointer leaves and comes
// back. It shows only while its control is in a window: a card that leaves
// the list under a still pointer takes its tooltip along.
ToolTip {
    id: tip
    // The button it explains (a button, a check box, a card); null while
    // the control is made or torn down.
    required property T.AbstractButton control
    // A further condition of the caller (a details pop-up open instead).
    property bool allowed: true
    // Also while the keyboard brought the focus to the control.
    property bool showsOnFocus: false
    property bool dismissed: false
    parent: control
    delay: Theme.toolTipDelay
    y: control ? control.height + 4 : 0
    visible: control !== null && allowed && !dismissed && text !== "" && control.Window.window !== null
             && (control.hovered === true || (showsOnFocus && control.visualFocus === true))

    Connections {
        target: tip.control
        function onPressedChanged() {
            if (tip.control && tip.control.pressed)
                tip.dismissed = true
        }
        function onHoveredChanged() {
            if (tip.control && !tip.control.hovered)
                tip.dismissed = false
        }
    }
}
