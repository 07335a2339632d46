pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The isolated read refresh of the bound requirement source: its title,
// the permission switch, the explanation, refresh and rollback, and the
// last outcome. Its buttons report their frames in the refresh check.
ColumnLayout {
    id: controls
    required property CoursesPageModel model
    readonly property refreshControls texts: model.refreshControls
    spacing: 8

    Label {
        Layout.fillWidth: true
        text: controls.texts.header
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    AppSwitch {
        Accessible.name: text
        objectName: "requirement-refresh-enabled"
        text: controls.texts.toggleLabel
        checked: controls.texts.toggleOn
        enabled: controls.texts.toggleEnabled
        onToggled: controls.model.setRefreshAllowed(checked)
    }
    NoteLabel { text: controls.texts.explanation; font.pixelSize: Theme.smallSize }
    RowLayout {
        spacing: 10
        AppButton {
            objectName: "requirement-source-refresh"
            text: controls.texts.refreshButton
            enabled: controls.texts.refreshEnabled
            onClicked: controls.model.refreshBoundSource()
            RequirementRefreshUIFrame { frameId: "requirement-source-refresh" }
        }
        AppButton {
            objectName: "requirement-source-rollback"
            text: controls.texts.rollbackButton
            enabled: controls.texts.rollbackEnabled
            onClicked: controls.model.rollBackDisplay()
            RequirementRefreshUIFrame { frameId: "requirement-source-rollback" }
        }
    }
    NoteLabel { text: controls.texts.message; font.pixelSize: Theme.smallSize }
}
