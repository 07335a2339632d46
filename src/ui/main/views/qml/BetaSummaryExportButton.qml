pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// "Export 7-day summary" and the outcome of the last export.
ColumnLayout {
    id: exporter
    required property BetaUsageModel usage
    readonly property betaUsageTexts texts: exporter.usage.texts
    spacing: 6

    AppButton {
        objectName: "betaExportButton"
        text: exporter.texts.exportButton
        enabled: exporter.usage.exportEnabled
        onClicked: exporter.usage.exportSummary(exporter.Window.window)
    }
    NoteLabel {
        objectName: "betaExportMessage"
        text: exporter.texts.exportMessage
        font.pixelSize: Theme.captionSize
    }

    // Where the desktop has no save dialog of its own.
    SaveFileSheet { panel: exporter.usage.savePanel }
}
