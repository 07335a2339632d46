pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The student Settings layout: account, sync, schedule, sources, hidden
// items, language, layout and time zone, disclaimer, version and feedback.
ColumnLayout {
    id: settings
    required property SettingsPageModel model
    required property ProductServicesView products
    readonly property studentSettings texts: model.student
    spacing: 18

    Tones { id: tones }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsTitle { icon: "avatar-default-symbolic"; text: settings.texts.accountTitle }
        NoteLabel { text: settings.texts.accountText }
        NoteLabel { text: settings.texts.tokenNotice }
        LinkButton {
            objectName: "reconnectCanvasButton"
            text: settings.texts.reconnectButton
            enabled: settings.texts.reconnectEnabled
            onClicked: settings.model.reconnectCanvas()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            SettingsTitle { icon: "view-refresh-symbolic"; text: settings.texts.syncTitle }
            Item { Layout.fillWidth: true }
            AppButton {
                text: settings.texts.fullSyncButton
                enabled: settings.texts.fullSyncEnabled
                onClicked: settings.model.fullSync()
            }
        }
        Repeater {
            model: settings.model.syncLines
            NoteLabel {
                required property string modelData
                objectName: "syncSettingsLine"
                text: modelData
                tone: "primary"
                font.pixelSize: Theme.headingSize
            }
        }
        SyncStatusLabel {
            objectName: "settingsSyncStatusLabel"
            Layout.maximumWidth: parent.width
            model: settings.model.syncLabel
        }
        NoteLabel { text: settings.texts.syncNote }
        AppSwitch {
            objectName: "backgroundSyncToggle"
            text: settings.texts.backgroundSyncToggle
            Accessible.name: settings.texts.backgroundSyncToggle
            checked: settings.texts.backgroundSyncOn
            enabled: settings.texts.backgroundSyncEnabled
            onToggled: settings.model.setBackgroundSync(checked)
        }
        NoteLabel {
            objectName: "backgroundSyncReason"
            text: settings.texts.backgroundSyncReason
        }
    }

    RowLayout {
        Layout.fillWidth: true
        SettingsTitle { icon: "x-office-calendar-symbolic"; text: settings.texts.scheduleTitle }
        Item { Layout.fillWidth: true }
        LinkButton {
            text: settings.texts.viewScheduleButton
            onClicked: settings.model.viewSchedule()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsTitle { icon: "system-search-symbolic"; text: settings.texts.sourcesTitle }
        NoteLabel { text: settings.texts.sourcesNote }
        DisclosureGroup {
            objectName: "sourcesGroup"
            Layout.fillWidth: true
            enabled: settings.texts.sourcesEnabled
            title: settings.texts.sourcesDisclosure
            AcademicSourceMapView {
                Layout.fillWidth: true
                model: settings.model.sourceMap
            }
            ExternalPlatformSettings {
                Layout.fillWidth: true
                Layout.topMargin: 10
                model: settings.model.externalPlatforms
            }
        }
    }

    DisclosureGroup {
        objectName: "hiddenItemsGroup"
        Layout.fillWidth: true
        enabled: settings.texts.hiddenItemsEnabled
        title: settings.texts.hiddenItemsTitle
        HiddenItemsList {
            Layout.fillWidth: true
            model: settings.model
            items: settings.texts.hiddenItems
        }
    }

    // The product services, each only while its client runs.
    ProductTelemetrySettings {
        Layout.fillWidth: true
        visible: settings.products.telemetryAvailable
        model: settings.products.telemetry
    }
    AnnouncementsSettings {
        Layout.fillWidth: true
        visible: settings.products.announcementsAvailable
        model: settings.products.announcements
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        LanguageSettingsRow { model: settings.model.languageRow }
        Divider { padding: 0 }
        LinkButton {
            objectName: "settingsCustomizeLayout"
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            text: settings.texts.customizeLayoutButton
            onClicked: settings.model.customizeLayout()
        }
        Divider { padding: 0 }
        SettingsValueRow { values: settings.texts.timeZoneRow }
    }

    NoteLabel { text: settings.texts.disclaimer }
    NoteLabel { text: settings.texts.versionLabel; font.pixelSize: Theme.smallSize }
    LinkButton {
        objectName: "settingsFeedbackButton"
        text: settings.texts.feedbackButton
        onClicked: settings.model.showFeedback()
    }
}
