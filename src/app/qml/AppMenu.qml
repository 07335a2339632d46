pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.App

// A menu of the menu bar whose items screen readers find by their text and
// can press: a press runs the item's command and closes the menu, as a
// click does.
Menu {
    id: menu
    required property ShellModel shell

    delegate: MenuItem {
        id: item
        Accessible.name: menu.shell.spokenMenuText(text)
        Accessible.onPressAction: item.action.trigger(item)
    }
}
