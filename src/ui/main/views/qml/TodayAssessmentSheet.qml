pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One assessment's record: time, caution, location, scope and its official
// source. Open while the Today page has an assessment selected.
AppSheet {
    id: sheet
    title: sheet.values.heading
    required property TodayPageModel model
    readonly property todayAssessmentSheet values: model.page.assessment
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(570, parent ? parent.width - 24 : 570)
    height: Math.min(460, sheet.roomHeight)
    padding: 24
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: values.open
    onWantedChanged: {
        if (wanted)
            sheet.open()
        else
            sheet.close()
    }
    onClosed: {
        if (sheet.values.open)
            sheet.model.closeAssessment()
    }

    contentItem: ScrollView {
        objectName: "fusion-assessment-sheet"
        ScrollBar.vertical: SheetScrollBar {}
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 18
            SheetHeader {
                title: sheet.values.heading
                closeText: sheet.values.close
                closeName: "fusion-assessment-close"
                onCloseRequested: sheet.model.closeAssessment()
            }
            FusionText {
                objectName: "fusion-assessment-title"
                Layout.fillWidth: true
                text: sheet.values.title
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
            }
            FusionCourseTag { code: sheet.values.courseCode; colorIndex: sheet.values.courseColor }
            FusionText { Layout.fillWidth: true; text: sheet.values.time }
            FusionText { Layout.fillWidth: true; text: sheet.values.caution; color: Theme.orange }
            FusionText { Layout.fillWidth: true; text: sheet.values.location }
            FusionText { Layout.fillWidth: true; text: sheet.values.scope }
            FusionButton {
                objectName: "fusion-assessment-source"
                visible: sheet.values.source !== ""
                text: sheet.values.source
                onClicked: sheet.model.openAssessmentSource()
            }
            // No browser opened the source: say so, and offer its address.
            UnopenedLinkNote {
                objectName: "fusion-assessment-unopened"
                note: sheet.values.unopenedNote
                address: sheet.values.unopenedAddress
                copyLabel: sheet.values.copyAddress
                noteName: "fusion-assessment-unopened-note"
                addressName: "fusion-assessment-address"
                copyName: "fusion-assessment-copy-address"
                onCopyClicked: sheet.model.copyAssessmentSourceAddress()
            }
        }
    }
}
