pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.App

// A menu of the menu bar whose items screen readers find by their text and
// can press: a press runs the item's command and closes the menu, as a
// click does. Each item shows its key at its far end ("Ctrl+C"), as the
// desktop's menus do.
Menu {
    id: menu
    required property ShellModel shell

    delegate: MenuItem {
        id: item
        readonly property string keyText: item.action ? menu.shell.shortcutText(item.action.shortcut) : ""
        Accessible.name: menu.shell.spokenMenuText(text)
        Accessible.onPressAction: item.action.trigger(item)
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding
                                + (keyLabel.visible ? keyLabel.implicitWidth + 32 : 0))

        Label {
            id: keyLabel
            objectName: "menuItemKey"
            visible: item.keyText !== ""
            anchors.right: parent.right
            anchors.rightMargin: item.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            text: item.keyText
            textFormat: Text.PlainText
            color: item.highlighted ? item.palette.highlightedText : item.palette.placeholderText
        }
    }
}
