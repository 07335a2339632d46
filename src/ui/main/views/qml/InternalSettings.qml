pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The internal Settings layout of test builds: sync and schedule rows,
// grading mapping diagnostics, hidden items, automatic checks, token
// validity, configured language and time zone, and the internal footer.
ColumnLayout {
    id: settings
    required property SettingsPageModel model
    required property BetaUsageModel betaUsage
    readonly property internalSettings texts: model.internal
    spacing: 18

    NoteLabel { text: settings.texts.readOnlyNotice; tone: "orange" }

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Label {
                text: settings.texts.syncTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.emphasisSize
                font.weight: Font.DemiBold
            }
            NoteLabel { text: settings.texts.syncNote }
        }
        AppButton {
            text: settings.texts.fullSyncButton
            enabled: settings.texts.fullSyncEnabled
            onClicked: settings.model.fullSync()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        SettingsTitle { icon: "x-office-calendar-symbolic"; text: settings.texts.scheduleTitle }
        Item { Layout.fillWidth: true }
        AppButton {
            text: settings.texts.scheduleButton
            enabled: settings.texts.scheduleEnabled
            onClicked: settings.model.viewSchedule()
        }
    }

    BetaUsageSection {
        Layout.fillWidth: true
        visible: settings.betaUsage.available
        usage: settings.betaUsage
    }

    // The sync settings, the source map and the external platform settings
    // of the grade and source views are not part of this build yet.
    DisclosureGroup {
        Layout.fillWidth: true
        title: settings.texts.gradingDiagnosticsTitle
        Repeater {
            model: settings.texts.gradingDiagnostics
            delegate: DisclosureGroup {
                id: group
                required property int index
                required property gradingDiagnosticGroup modelData
                Layout.fillWidth: true
                title: modelData.title
                Repeater {
                    model: group.modelData.items
                    delegate: ColumnLayout {
                        id: item
                        required property int index
                        required property gradingDiagnosticItem modelData
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        spacing: 4
                        NoteLabel { text: item.modelData.title; tone: "primary" }
                        NoteLabel { text: item.modelData.state; font.pixelSize: Theme.captionSize }
                        NoteLabel { text: item.modelData.reason; font.pixelSize: Theme.captionSize }
                        LinkButton {
                            pixelSize: Theme.captionSize
                            text: item.modelData.link
                            onClicked: settings.model.openGradingItem(group.index, item.index)
                        }
                        UnopenedLinkNote {
                            visible: settings.model.unopenedLinkPlace === group.index + "-" + item.index
                            note: settings.model.unopenedLinkNote
                            address: settings.model.unopenedLinkAddress
                            copyLabel: settings.model.copyAddressLabel
                            onCopyClicked: settings.model.copyUnopenedLinkAddress()
                        }
                    }
                }
            }
        }
    }

    DisclosureGroup {
        objectName: "hiddenItemsGroup"
        Layout.fillWidth: true
        title: settings.texts.hiddenItemsTitle
        pixelSize: Theme.headingSize
        HiddenItemsList {
            Layout.fillWidth: true
            model: settings.model
            items: settings.texts.hiddenItems
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        SettingsValueRow { values: settings.texts.automaticRow }
        Divider { padding: 0 }
        AppSwitch {
            Accessible.name: text
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: settings.texts.backgroundScanToggle
            checked: settings.texts.backgroundScanOn
            enabled: settings.texts.backgroundScanEnabled
            onToggled: settings.model.setBackgroundSync(checked)
        }
        NoteLabel {
            objectName: "backgroundSyncReason"
            Layout.bottomMargin: 8
            text: settings.texts.backgroundScanReason
        }
        Divider { padding: 0 }
        SettingsValueRow { values: settings.texts.tokenRow }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        SettingsValueRow { values: settings.texts.languageRow }
        Divider { padding: 0 }
        SettingsValueRow { values: settings.texts.timeZoneRow }
    }

    NoteLabel { text: settings.texts.backgroundScanText; lineHeight: 1.3 }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        NoteLabel { text: settings.texts.coverageNote }
        LinkButton {
            text: settings.texts.reconnectButton
            enabled: settings.texts.reconnectEnabled
            onClicked: settings.model.reconnectCanvas()
        }
        NoteLabel { text: settings.texts.versionLine }
    }
}
