pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The Settings page in the student layout or the internal one.
PageColumn {
    id: page
    required property SettingsPageModel model
    widthLimit: 680
    columnSpacing: 18

    StudentSettings {
        Layout.fillWidth: true
        visible: page.model.studentLayout
        model: page.model
    }
    InternalSettings {
        Layout.fillWidth: true
        visible: !page.model.studentLayout
        model: page.model
    }
}
