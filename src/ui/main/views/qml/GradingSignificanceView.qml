pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// How an item counts toward the course grade: the summary and supporting
// lines, and in the detailed form the possible points, the evidence behind
// the classification and the guide's help button; links and help go back
// through the signals.
ColumnLayout {
    id: view
    required property gradingSignificance value
    // The view's offer for a link no browser opened, and the prefix of this
    // view's places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    // A link was pressed at `place` ("provenance-" or "matching-" and its position).
    signal linkChosen(string url, string place)
    signal helpChosen()
    spacing: 5

    SystemPalette { id: palette }

    NoteLabel { objectName: "gradingSummary"; text: view.value.summary }
    Repeater {
        model: view.value.supportingLines
        delegate: NoteLabel { required property string modelData; text: modelData; font.pixelSize: Theme.smallSize }
    }
    NoteLabel { text: view.value.points; tone: "primary" }
    DisclosureGroup {
        objectName: "gradingEvidence"
        Layout.fillWidth: true
        // Offered only when there is evidence to show.
        visible: title !== ""
        title: view.value.evidenceTitle
        Repeater {
            model: view.value.details
            delegate: NoteLabel { required property string modelData; text: modelData }
        }
        Repeater {
            model: view.value.provenance
            delegate: ColumnLayout {
                id: entry
                required property gradingEvidence modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                TextEdit {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: entry.modelData.evidence
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    // Read as the text it shows: Qt Quick leaves a text edit without
                    // Accessible properties out of the accessibility tree.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.smallSize
                    color: palette.placeholderText
                }
                LinkButton {
                    objectName: "gradingEvidenceLink"
                    pixelSize: Theme.smallSize
                    text: entry.modelData.link.title
                    onClicked: view.linkChosen(entry.modelData.link.url, "provenance-" + entry.index)
                }
                UnopenedLinkNote { offer: view.offer; place: view.placePrefix + "provenance-" + entry.index }
            }
        }
        Repeater {
            model: view.value.matching
            delegate: ColumnLayout {
                id: match
                required property gradingMatch modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                NoteLabel { text: match.modelData.label; font.pixelSize: Theme.smallSize }
                LinkButton {
                    objectName: "gradingMatchingLink"
                    pixelSize: Theme.smallSize
                    text: match.modelData.link.title
                    onClicked: view.linkChosen(match.modelData.link.url, "matching-" + match.index)
                }
                UnopenedLinkNote { offer: view.offer; place: view.placePrefix + "matching-" + match.index }
            }
        }
        NoteLabel { text: view.value.unresolvedNote; font.pixelSize: Theme.smallSize }
    }
    LinkButton {
        objectName: "gradingHelpButton"
        pixelSize: Theme.smallSize
        text: view.value.helpButton
        onClicked: view.helpChosen()
    }
}
