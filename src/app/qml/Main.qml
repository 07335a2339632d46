import QtQuick
import QtQuick.Controls
import Fernwhistle.App
import Fernwhistle.Main

// Not a bound-component file: Qt 6.4 cannot load bound components
// through a Loader ("Cannot instantiate bound component outside its
// creation context"), so the three roots below reach the window's models
// through its id, which the linter calls unqualified.
// The main window: its menus, and the language gate that shows the
// first-language chooser, the first-run connection or the main view.
ApplicationWindow {
    id: window
    required property ShellModel shell
    required property MainView mainView
    required property FirstRunViewModel firstRun

    width: 1040
    height: 800
    minimumWidth: 700
    minimumHeight: 500
    visible: false
    title: shell.windowTitle

    menuBar: AppMenuBar { shell: window.shell }

    Loader {
        // The space the ordinary refresh check measures its frames in.
        objectName: "requirement-fixture-root"
        anchors.fill: parent
        sourceComponent: window.shell.showLanguageChooser ? chooser
                       : window.shell.setupNeeded ? setupPlaceholder
                       : mainPlaceholder
    }

    // Where the desktop has no file dialog of its own: the sheet that
    // chooses a timetable or a grade export.
    OpenFileSheet { panel: window.shell.fileChooser }

    // An important update, offered once as a sheet over the window.
    AnnouncementAlert { presenter: window.mainView.products.announcementWindow }
    // The usage-statistics notice, before any usage event is collected.
    UsageNoticeAlert { presenter: window.mainView.products.privacy }

    // The question before a step that cannot be undone (the connection
    // controller's, emptying the saved timetable). Not taking the step is
    // the default: that button has the keyboard, so Return chooses it.
    Dialog {
        id: alertDialog
        objectName: "confirmationAlert"
        // Named by its question to screen readers, which present it as a dialog.
        Binding {
            target: alertDialog.contentItem ? alertDialog.contentItem.parent : null
            property: "Accessible.name"
            value: window.shell.confirmationAlert.message
        }
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 40)
        modal: true
        closePolicy: Popup.CloseOnEscape
        // The question names a platform from the engine's registry: plain text.
        header: Label {
            objectName: "confirmationAlertMessage"
            text: window.shell.confirmationAlert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            padding: 12
        }
        Label {
            objectName: "confirmationAlertText"
            width: parent.width
            leftPadding: 12
            rightPadding: 12
            text: window.shell.confirmationAlert.informative
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        // Plain buttons that accept or reject the dialog themselves: Qt 6.4's
        // linter has no type data for the button box's role enumeration.
        footer: Item {
            implicitHeight: alertButtons.implicitHeight + 24
            Row {
                id: alertButtons
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppButton {
                    id: alertCancel
                    objectName: "confirmationAlertCancel"
                    text: window.shell.confirmationAlert.cancelTitle
                    highlighted: true
                    onClicked: alertDialog.reject()
                }
                AppButton {
                    objectName: "confirmationAlertConfirm"
                    text: window.shell.confirmationAlert.confirmTitle
                    onClicked: alertDialog.accept()
                }
            }
        }
        onOpened: alertCancel.forceActiveFocus()
        onAccepted: window.shell.confirmationAlert.answer(true)
        onRejected: window.shell.confirmationAlert.answer(false)
    }
    Connections {
        target: window.shell.confirmationAlert
        function onAlertChanged() {
            if (window.shell.confirmationAlert.open)
                alertDialog.open()
        }
    }

    // qmllint disable unqualified
    Component {
        id: chooser
        FirstLanguageView { shell: window.shell }
    }
    Component {
        id: setupPlaceholder
        FirstRunScreen { model: window.firstRun }
    }
    Component {
        id: mainPlaceholder
        WhistleView { view: window.mainView }
    }
    // qmllint enable unqualified
}
