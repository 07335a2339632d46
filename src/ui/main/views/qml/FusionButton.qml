import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The Today button: blue on white (or white on blue when primary), named
// for screen readers by its text, ringed while it has the keyboard focus.
Button {
    id: button
    property bool primary: false
    property string symbol: ""
    // What the button acts on (a task), said after its text to screen
    // readers only: Today's "View task" buttons each name their task.
    property string target: ""
    padding: 0
    leftPadding: 15
    rightPadding: 15
    topPadding: 10
    bottomPadding: 10
    Accessible.name: target === "" ? text : text + " · " + target
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    opacity: !enabled ? 0.42 : (down ? 0.72 : 1)
    font.pixelSize: Theme.smallSize
    font.weight: Font.DemiBold
    contentItem: Label {
        text: button.symbol === "" ? button.text : button.text + "   " + button.symbol
        textFormat: Text.PlainText
        font: button.font
        color: button.primary ? Theme.textOnAccent : Theme.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.primary ? Theme.accent : Theme.card
        border.width: 1
        border.color: button.primary ? Theme.accent : Theme.line
    }
    FocusRing { shown: button.visualFocus }
    // A button that moved under the pointer, or whose task changed under it,
    // takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: button.Accessible.name }
}
