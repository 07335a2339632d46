pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.App

// Application, Edit and Help menus in the interface language; every title
// is rebuilt from the shell model when the language changes.
MenuBar {
    id: bar
    required property ShellModel shell

    // StandardKey is QtQuick's name for the platform's standard shortcuts;
    // the 6.4 linter does not resolve it.
    // qmllint disable unqualified
    Menu {
        title: bar.shell.applicationMenuTitle
        Action {
            text: bar.shell.quitText
            shortcut: StandardKey.Quit
            onTriggered: bar.shell.quit()
        }
    }
    Menu {
        title: bar.shell.editMenuTitle
        Action { text: bar.shell.cutText; shortcut: StandardKey.Cut; onTriggered: bar.editAction("cut") }
        Action { text: bar.shell.copyText; shortcut: StandardKey.Copy; onTriggered: bar.editAction("copy") }
        Action { text: bar.shell.pasteText; shortcut: StandardKey.Paste; onTriggered: bar.editAction("paste") }
        MenuSeparator {}
        Action { text: bar.shell.selectAllText; shortcut: StandardKey.SelectAll; onTriggered: bar.editAction("selectAll") }
    }
    // qmllint enable unqualified
    Menu {
        title: bar.shell.helpMenuTitle
        Action {
            text: bar.shell.guideText
            shortcut: "Ctrl+?"
            onTriggered: bar.shell.showHelp()
        }
        Action {
            text: bar.shell.announcementsText
            onTriggered: bar.shell.showAnnouncements()
        }
    }

    // Edit commands go to whatever text item has the focus, like the
    // platform's responder chain.
    function editAction(name: string) {
        const item = Window.activeFocusItem
        if (item && typeof item[name] === "function")
            item[name]()
    }
}
