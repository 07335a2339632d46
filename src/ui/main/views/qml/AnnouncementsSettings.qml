import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Settings row of announcements: how many apply to this version, and
// the way to the announcements window.
RowLayout {
    id: row
    required property AnnouncementsViewModel model

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        SettingsTitle { icon: "dialog-information-symbolic"; text: row.model.title }
        NoteLabel {
            objectName: "announcementsSettingsSummary"
            text: row.model.settingsSummary
            font.pixelSize: Theme.smallSize
        }
    }
    Item { Layout.fillWidth: true }
    AppButton {
        objectName: "announcementsSettingsButton"
        text: row.model.settingsButton
        onClicked: row.model.showWindow()
    }
}
