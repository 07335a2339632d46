pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One source of the source map: purpose, reason, capabilities, when it was
// last verified and up to four pieces of evidence with their links.
DisclosureGroup {
    id: source
    required property var modelData
    required property int index
    required property int courseIndex
    signal evidenceActivated(int source, int evidence)
    objectName: "sourceMapSource-" + courseIndex + "-" + index
    Layout.fillWidth: true
    title: modelData.title

    NoteLabel { text: source.modelData.purpose }
    NoteLabel { text: source.modelData.reason; tone: "primary" }
    Repeater {
        model: source.modelData.capabilities
        NoteLabel {
            required property string modelData
            text: modelData
        }
    }
    NoteLabel { text: source.modelData.lastVerified }
    Repeater {
        model: source.modelData.evidence
        ColumnLayout {
            id: evidence
            required property var modelData
            required property int index
            Layout.fillWidth: true
            spacing: 2
            NoteLabel { text: evidence.modelData.quote }
            LinkButton {
                objectName: "evidenceLink-" + evidence.index
                text: evidence.modelData.linkText
                Accessible.name: evidence.modelData.linkText
                onClicked: source.evidenceActivated(source.index, evidence.index)
            }
        }
    }
}
