import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Settings section about product statistics: receiver and retention,
// the notice while it is required, the switch, stop-and-clear, the
// counters, and what is and is not collected.
ColumnLayout {
    id: section
    required property TelemetrySettingsModel model
    spacing: 10

    SettingsTitle { icon: "x-office-document-symbolic"; text: section.model.title }
    Label {
        objectName: "telemetryReceiver"
        Layout.fillWidth: true
        visible: section.model.configured
        text: section.model.receiverLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.bodySize
    }
    NoteLabel {
        objectName: "telemetryRetention"
        visible: section.model.configured
        text: section.model.retentionLine
        font.pixelSize: Theme.smallSize
    }
    NoteLabel {
        objectName: "telemetryNoticeText"
        visible: section.model.configured && section.model.noticeRequired
        text: section.model.noticeText
        font.pixelSize: Theme.smallSize
    }
    AppButton {
        objectName: "telemetryNoticeButton"
        visible: section.model.configured && section.model.noticeRequired
        text: section.model.noticeButton
        onClicked: section.model.reviewNotice(section.Window.window)
    }
    AppSwitch {
        objectName: "telemetryToggle"
        visible: section.model.configured
        text: section.model.toggleLabel
        Accessible.name: section.model.toggleLabel
        checked: section.model.collecting
        enabled: !section.model.noticeRequired
        onToggled: section.model.setEnabled(checked)
    }
    AppButton {
        objectName: "telemetryStopButton"
        visible: section.model.configured && section.model.collecting
        text: section.model.stopButton
        onClicked: section.model.stopCollection()
    }
    Label {
        objectName: "telemetryCounters"
        visible: section.model.configured
        text: section.model.counters
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallSize
    }
    NoteLabel {
        objectName: "telemetryNotEnabled"
        visible: !section.model.configured
        text: section.model.notEnabledText
    }
    NoteLabel {
        objectName: "telemetryCollectionText"
        text: section.model.collectionText
        font.pixelSize: Theme.smallSize
    }
    // The retention period is the receiver's: without one there is none.
    NoteLabel {
        objectName: "telemetryRetentionText"
        visible: section.model.configured
        text: section.model.retentionText
        font.pixelSize: Theme.smallSize
    }
}
