pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Settings page in the student layout or the internal one.
PageColumn {
    id: page
    required property SettingsPageModel model
    required property ProductServicesView products
    required property BetaUsageModel betaUsage
    columnSpacing: 18

    StudentSettings {
        Layout.fillWidth: true
        visible: page.model.studentLayout
        model: page.model
        products: page.products
    }
    InternalSettings {
        Layout.fillWidth: true
        visible: !page.model.studentLayout
        model: page.model
        betaUsage: page.betaUsage
    }
}
