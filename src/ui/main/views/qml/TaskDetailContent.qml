pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Everything the sheet shows about one task, top to bottom.
ColumnLayout {
    id: detail
    required property TaskDetailModel model
    readonly property taskDetailContent c: model.content
    spacing: 18

    SystemPalette { id: palette }
    // The sheet's one offer for a link no browser opened; each link's note
    // below shows it only when it was that link.
    UnopenedLinkOffer {
        id: unopened
        place: detail.model.unopenedLinkPlace
        note: detail.model.unopenedLinkNote
        address: detail.model.unopenedLinkAddress
        copyLabel: detail.model.copyAddressLabel
        onCopyRequested: detail.model.copyUnopenedLinkAddress()
    }

    SheetHeader {
        prominent: true
        title: detail.c.heading
        closeText: detail.c.closeButton
        closeName: "taskDetailClose"
        onCloseRequested: detail.model.close()
    }
    NoteLabel { text: detail.c.courseCode }
    Label {
        Layout.fillWidth: true
        text: detail.c.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.itemTitleSize
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    NoteLabel { text: detail.c.time }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 5
        visible: detail.c.facts.length > 0
        Repeater {
            model: detail.c.facts
            delegate: NoteLabel { required property string modelData; text: modelData }
        }
    }
    InstructionBlocks {
        Layout.fillWidth: true
        model: detail.c.instructions
        offer: unopened
        placePrefix: "instruction-"
        onLinkChosen: index => detail.model.openInstruction(index)
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid; opacity: 0.5 }
    NoteLabel { text: detail.c.stateLine; tone: "primary" }
    TaskGradingView {
        objectName: "taskGrading"
        Layout.fillWidth: true
        value: detail.c.grading
        offer: unopened
        placePrefix: "grading-"
        onLinkChosen: (url, place) => detail.model.openGradingLink(url, place)
        onHelpChosen: detail.model.showGradingHelp()
    }
    NoteLabel { text: detail.c.submitted; tone: "primary" }
    NoteLabel { text: detail.c.lastRecorded; font.pixelSize: Theme.smallSize }
    DisclosureGroup {
        Layout.fillWidth: true
        title: detail.c.deadlineHistoryTitle
        Repeater {
            model: detail.c.deadlineChanges
            delegate: NoteLabel { required property string modelData; text: modelData; font.pixelSize: Theme.smallSize }
        }
    }
    NoteLabel { text: detail.c.completionMethod; tone: "primary" }
    CompletionControls {
        Layout.fillWidth: true
        model: detail.model.controls
        onActionChosen: action => detail.model.applyAction(action)
    }
    NoteLabel { text: detail.c.manualMarkNote; font.pixelSize: Theme.smallSize }
    NoteLabel { text: detail.c.trustedStateNote; font.pixelSize: Theme.smallSize }
    RowLayout {
        Layout.fillWidth: true
        NoteLabel { text: detail.c.source; tone: "primary" }
        LinkButton {
            objectName: "taskSourceLink"
            text: detail.c.sourceLinkLabel
            onClicked: detail.model.openSource()
        }
    }
    // No browser opened the source: say so, and offer its address.
    UnopenedLinkNote {
        objectName: "taskSourceUnopened"
        offer: unopened
        place: "source"
        noteName: "taskSourceUnopenedNote"
        addressName: "taskSourceAddress"
        copyName: "taskSourceCopyAddress"
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: detail.c.evidenceTitle
        ScrollView {
            Layout.fillWidth: true
            Layout.maximumHeight: 130
            Layout.preferredHeight: Math.min(130, evidence.implicitHeight)
            contentWidth: availableWidth
            ColumnLayout {
                id: evidence
                width: parent.width
                spacing: 8
                Repeater {
                    model: detail.c.evidence
                    delegate: ColumnLayout {
                        id: row
                        required property taskEvidenceRow modelData
                        required property int index
                        Layout.fillWidth: true
                        NoteLabel { text: row.modelData.text; tone: "primary"; font.pixelSize: Theme.headingSize }
                        LinkButton {
                            objectName: "taskEvidenceLink"
                            text: row.modelData.linkLabel
                            onClicked: detail.model.openEvidence(row.index)
                        }
                        UnopenedLinkNote { offer: unopened; place: "evidence-" + row.index }
                    }
                }
            }
        }
    }
    Item { Layout.preferredHeight: 70 }
}
