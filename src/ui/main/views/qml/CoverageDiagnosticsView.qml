pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The report sheet: title and close button, the note that opening reads
// only saved files, the progress line, the failure sentence with its
// regenerate button, and the summary line over the scrolling course list.
// Each opening closes every course and detail and asks for a load.
AppSheet {
    id: sheet
    title: sheet.texts.title
    required property CoverageReportModel model
    required property bool showing
    signal closeRequested()
    readonly property coverageReportTexts texts: model.texts
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(820, parent ? parent.width - 24 : 820)
    height: Math.min(620, sheet.roomHeight)
    padding: 24
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    onShowingChanged: {
        if (showing)
            sheet.open()
        else
            sheet.close()
    }
    onAboutToShow: sheet.model.open()
    onClosed: sheet.closeRequested()

    ColumnLayout {
        objectName: "coverageReportSheet"
        anchors.fill: parent
        spacing: 14

        SheetHeader {
            title: sheet.texts.title
            closeText: sheet.texts.close
            closeName: "coverageReportClose"
            onCloseRequested: sheet.close()
        }
        NoteLabel { text: sheet.texts.note }
        RowLayout {
            visible: sheet.model.busy
            spacing: 8
            BusyIndicator {
                running: sheet.model.busy
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            NoteLabel { objectName: "coverageReportProgress"; text: sheet.texts.loadingText }
        }
        ColumnLayout {
            visible: sheet.model.message !== ""
            spacing: 8
            Label {
                objectName: "coverageReportMessage"
                text: sheet.model.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            AppButton {
                objectName: "coverageReportRegenerate"
                text: sheet.model.regenerateLabel
                enabled: !sheet.model.rebuilding
                onClicked: sheet.model.regenerate()
            }
        }
        NoteLabel { objectName: "coverageReportSummary"; text: sheet.model.summaryLine }
        ScrollView {
            id: scroll
            ScrollBar.vertical: SheetScrollBar { parent: scroll }
            Layout.fillWidth: true
            // Always there, empty without a report, so it takes the height
            // the lines above leave.
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth - 16
                spacing: 14
                Repeater {
                    model: sheet.model.courses
                    CoverageCourseRow {
                        report: sheet.model
                    }
                }
            }
        }
    }
}
