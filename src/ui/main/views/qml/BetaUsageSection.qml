pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Settings' beta test section: where the local seven-day test stands, the
// summary window and the export of its page.
ColumnLayout {
    id: section
    required property BetaUsageModel usage
    readonly property betaUsageTexts texts: section.usage.texts
    spacing: 9

    Label {
        text: section.texts.sectionTitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.emphasisSize
        font.weight: Font.DemiBold
    }
    NoteLabel {
        objectName: "betaSectionStatus"
        visible: section.usage.hasSnapshot
        text: section.texts.sectionStatus
    }
    Label {
        Layout.fillWidth: true
        visible: section.usage.hasSnapshot && section.usage.complete
        text: section.texts.completeText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        spacing: 10
        AppButton {
            objectName: "betaViewSummaryButton"
            text: section.texts.viewButton
            onClicked: section.usage.showSummary()
        }
        BetaSummaryExportButton { usage: section.usage }
    }
    NoteLabel {
        text: section.texts.localNote
        font.pixelSize: Theme.captionSize
    }
}
