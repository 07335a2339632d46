pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The button that opens the technical coverage report as a sheet; any
// dismissal of the sheet clears `showing`.
LinkButton {
    id: launcher
    required property CoverageReportModel model
    property bool showing: false
    readonly property coverageReportTexts texts: model.texts
    objectName: "coverageReportLauncher"
    text: launcher.texts.launcherLabel
    Accessible.name: text
    onClicked: launcher.showing = true

    CoverageDiagnosticsView {
        parent: Overlay.overlay
        model: launcher.model
        showing: launcher.showing
        onCloseRequested: launcher.showing = false
    }
}
