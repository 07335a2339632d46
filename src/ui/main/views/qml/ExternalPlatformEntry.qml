pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One entry of the external platforms list: a platform's header (its name,
// the Gradescope summary and header buttons) or one course connection row.
ColumnLayout {
    id: entry
    required property ExternalPlatformsModel platforms
    required property int block
    required property int row
    required property string name
    required property string summary
    required property string summaryTone
    required property string heading
    required property string state
    required property string stateTone
    required property var lines
    required property string candidatesTitle
    required property var candidates
    required property var buttons
    required property string target
    readonly property bool header: row < 0
    objectName: header ? "externalPlatform-" + block : "externalConnection-" + block + "-" + row
    spacing: header ? 11 : 7

    Label {
        visible: entry.header
        text: entry.name
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        font.pixelSize: Theme.sectionSize
        font.weight: Font.DemiBold
    }
    NoteLabel { visible: entry.header && text !== ""; text: entry.summary; tone: entry.summaryTone; font.pixelSize: Theme.headingSize }
    Label {
        visible: !entry.header
        text: entry.heading
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        font.pixelSize: Theme.headingSize
        font.weight: Font.Medium
    }
    NoteLabel { visible: !entry.header && text !== ""; text: entry.state; tone: entry.stateTone; font.pixelSize: Theme.headingSize }
    Repeater {
        // At most the five lines of a row.
        model: entry.lines
        NoteLabel {
            required property string modelData
            text: modelData
            font.pixelSize: Theme.headingSize
        }
    }
    ExternalButtonRow {
        buttons: entry.buttons
        target: entry.target
        onPressed: button => entry.platforms.press(entry.block, entry.row, button)
    }
    // No browser opened this row's page: the list's one note, here.
    UnopenedLinkNote {
        note: entry.platforms.unopenedLinkPlace === entry.block + "-" + entry.row ? entry.platforms.unopenedLinkNote : ""
        address: entry.platforms.unopenedLinkAddress
        copyLabel: entry.platforms.copyAddressLabel
        onCopyClicked: entry.platforms.copyUnopenedLinkAddress()
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: entry.candidatesTitle
        Repeater {
            // The model hands over a bounded number of candidates.
            model: entry.candidates
            NoteLabel {
                required property string modelData
                text: modelData
            }
        }
    }
    // The candidates' review, below their group.
    ManualExternalReview {
        review: entry.candidatesTitle !== "" ? entry.platforms.manualReview(entry.block, entry.row) : null
    }
}
