pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.App

// Restores the saved platform sign-ins one at a time. The window keeps a
// fixed size; closing is refused while the system is asked to unlock.
Window {
    id: window
    required property ExternalCredentialRecovery recovery

    width: 560
    height: 350
    minimumWidth: 560
    maximumWidth: 560
    minimumHeight: 350
    maximumHeight: 350
    title: window.recovery.windowTitle
    color: Theme.background

    onClosing: close => close.accepted = window.recovery.windowShouldClose()

    Shortcut {
        sequence: "Ctrl+W"
        onActivated: window.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        Label {
            Layout.fillWidth: true
            text: window.recovery.heading
            font.pixelSize: Theme.panelTitleSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        ListView {
            objectName: "recoveryRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 22
            clip: true
            model: window.recovery.rows
            delegate: RowLayout {
                id: row
                required property string platform
                required property string statusText
                width: ListView.view.width
                height: 24
                Label {
                    Layout.fillWidth: true
                    text: row.platform
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Label {
                    text: row.statusText
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondary
                    textFormat: Text.PlainText
                }
            }
        }
        Label {
            objectName: "recoveryMessage"
            Layout.fillWidth: true
            text: window.recovery.message
            font.pixelSize: Theme.headingSize
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Label {
            Layout.fillWidth: true
            text: window.recovery.passwordNote
            font.pixelSize: Theme.bodySize
            color: Theme.secondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            BusyIndicator {
                objectName: "recoveryBusy"
                visible: window.recovery.busy
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label {
                objectName: "recoveryWaiting"
                visible: window.recovery.busy
                text: window.recovery.waitingText
                font.pixelSize: Theme.bodySize
                textFormat: Text.PlainText
            }
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "recoveryFreshConnection"
                visible: window.recovery.failed && window.recovery.hasPending
                text: window.recovery.freshConnectionText
                onClicked: window.recovery.startFreshConnection()
            }
            AppButton {
                objectName: "recoveryRestore"
                visible: window.recovery.hasPending && !window.recovery.failed
                enabled: !window.recovery.busy
                highlighted: true
                text: window.recovery.restoreButtonText
                onClicked: window.recovery.recoverNext()
            }
            AppButton {
                objectName: "recoveryClose"
                visible: !window.recovery.hasPending || window.recovery.failed
                text: window.recovery.closeText
                onClicked: window.recovery.closeWindow()
            }
        }
    }

    // Return presses the restore button, the window's default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: window.recovery.hasPending && !window.recovery.failed && !window.recovery.busy
        onActivated: window.recovery.recoverNext()
    }
}
