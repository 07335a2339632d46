import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A small header or toolbar button (arrows, "?", the quick check): its
// label, or the symbolic icon `icon.name` names, alone in the accent
// colour, on a faint wash while hovered; named by its text unless the
// caller names it, pressed by screen readers, and ringed while it has the
// keyboard focus.
ToolButton {
    id: button
    leftPadding: Theme.buttonVerticalPadding
    rightPadding: Theme.buttonVerticalPadding
    topPadding: Theme.buttonVerticalPadding / 2
    bottomPadding: Theme.buttonVerticalPadding / 2
    font.pixelSize: Theme.bodySize
    hoverEnabled: true
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    opacity: !enabled ? 0.42 : (down ? 0.72 : 1)
    readonly property bool showsIcon: icon.name !== ""
    contentItem: Label {
        // A symbolic icon when the caller names one, else the label.
        text: button.showsIcon ? "" : button.text
        leftPadding: button.showsIcon ? Theme.iconSize : 0
        textFormat: Text.PlainText
        font: button.font
        color: Theme.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        AppIcon {
            anchors.centerIn: parent
            name: button.icon.name
            color: Theme.accent
        }
    }
    background: Rectangle {
        implicitWidth: Theme.iconSize + Theme.buttonVerticalPadding * 2
        implicitHeight: Theme.iconSize + Theme.buttonVerticalPadding
        radius: Theme.buttonRadius
        color: button.hovered || button.checked ? Theme.selection : "transparent"
    }
    FocusRing { shown: button.visualFocus; controlRadius: Theme.buttonRadius }
    // A button that moved under the pointer, or now acts on another item at
    // the same place, takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: button.Accessible.name }
}
