pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Fernwhistle.Main

// "Export 7-day summary" and the outcome of the last export.
ColumnLayout {
    id: exporter
    required property BetaUsageModel usage
    // A map of texts: read through var so lookups of its keys are not typed.
    readonly property var texts: exporter.usage.texts
    spacing: 6

    AppButton {
        objectName: "betaExportButton"
        text: exporter.texts.exportButton
        enabled: exporter.usage.exportEnabled
        onClicked: exporter.usage.exportSummary()
    }
    NoteLabel {
        objectName: "betaExportMessage"
        text: exporter.texts.exportMessage
        font.pixelSize: 11
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        nameFilters: ["HTML (*.html)"]
        onAccepted: exporter.usage.saveFileChosen(saveDialog.selectedFile)
        onRejected: exporter.usage.saveFileCancelled()
    }
    Connections {
        target: exporter.usage
        function onSaveFileRequested(title: string, proposedFile: url) {
            saveDialog.title = title
            saveDialog.selectedFile = proposedFile
            saveDialog.open()
        }
    }
}
