pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.App

// Application, Edit and Help menus in the interface language; every title
// is rebuilt from the shell model when the language changes. F10, the arrow
// keys and the titles' Alt mnemonics reach them from the keyboard (the
// program's menu bar keys); screen readers find each title and item by its
// text and can press it.
MenuBar {
    id: bar
    objectName: "appMenuBar"
    required property ShellModel shell

    delegate: MenuBarItem {
        id: title
        Accessible.name: bar.shell.spokenMenuText(text)
        Accessible.onPressAction: title.clicked()
    }

    // StandardKey is QtQuick's name for the platform's standard shortcuts;
    // the 6.4 linter does not resolve it.
    // qmllint disable unqualified
    AppMenu {
        shell: bar.shell
        objectName: "applicationMenu"
        title: bar.shell.applicationMenuLabel
        Action {
            text: bar.shell.quitLabel
            shortcut: StandardKey.Quit
            onTriggered: bar.shell.quit()
        }
    }
    AppMenu {
        id: editMenu
        shell: bar.shell
        objectName: "editMenu"
        title: bar.shell.editMenuLabel
        // While the menu is open it holds the focus: a command chosen in it
        // runs once it has closed and the focus is back on the text.
        property string chosen
        onClosed: {
            if (chosen !== "")
                bar.editAction(chosen)
            chosen = ""
        }
        function run(name: string) {
            if (visible)
                chosen = name
            else
                bar.editAction(name)
        }
        Action { text: bar.shell.cutText; shortcut: StandardKey.Cut; onTriggered: editMenu.run("cut") }
        Action { text: bar.shell.copyText; shortcut: StandardKey.Copy; onTriggered: editMenu.run("copy") }
        Action { text: bar.shell.pasteText; shortcut: StandardKey.Paste; onTriggered: editMenu.run("paste") }
        MenuSeparator {}
        Action { text: bar.shell.selectAllText; shortcut: StandardKey.SelectAll; onTriggered: editMenu.run("selectAll") }
    }
    AppMenu {
        shell: bar.shell
        objectName: "helpMenu"
        title: bar.shell.helpMenuLabel
        // F1 is the desktop's key for help, and the one the item shows;
        // Ctrl+? opens the guide too.
        Action {
            text: bar.shell.guideText
            shortcut: StandardKey.HelpContents
            onTriggered: bar.shell.showHelp()
        }
        Action {
            text: bar.shell.announcementsText
            onTriggered: bar.shell.showAnnouncements()
        }
    }
    // qmllint enable unqualified

    readonly property Shortcut guideKey: Shortcut {
        sequence: "Ctrl+?"
        onActivated: bar.shell.showHelp()
    }

    // Edit commands go to whatever text item has the focus, like the
    // platform's responder chain.
    function editAction(name: string) {
        const item = Window.activeFocusItem
        if (item && typeof item[name] === "function")
            item[name]()
    }
}
