import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The program's push button, drawn as the Today page draws its buttons:
// sized to its label with padding, accent text on white with a hairline,
// white on the accent when `highlighted` (the primary action), the label
// alone when `flat`. Its text is its name to screen readers, their press
// action presses it, and the keyboard focus ring shows.
Button {
    id: button
    leftPadding: Theme.buttonHorizontalPadding
    rightPadding: Theme.buttonHorizontalPadding
    topPadding: Theme.buttonVerticalPadding
    bottomPadding: Theme.buttonVerticalPadding
    font.pixelSize: Theme.bodySize
    font.weight: Font.DemiBold
    hoverEnabled: true
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    opacity: !enabled ? 0.42 : (down ? 0.72 : 1)
    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: button.highlighted || button.checked && !button.flat ? Theme.textOnAccent : Theme.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.highlighted || button.checked && !button.flat ? Theme.accent
             : (button.flat ? (button.hovered ? Theme.selection : "transparent")
                            : (button.hovered ? Theme.selection : Theme.card))
        border.width: button.flat ? 0 : 1
        border.color: button.highlighted || button.checked ? Theme.accent : Theme.line
    }
    FocusRing { shown: button.visualFocus; controlRadius: Theme.buttonRadius }
    // A button that moved under the pointer, or whose row now shows another
    // item at the same place ("Move down" of the module that took the moved
    // one's row), takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: button.Accessible.name }
}
