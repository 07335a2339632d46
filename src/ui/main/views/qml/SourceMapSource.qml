pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One source of the source map: purpose, reason, the official fallback
// page of an external source, capabilities, the buttons that connect a
// platform the program cannot read by itself, when it was last verified and
// up to four pieces of evidence with their links.
DisclosureGroup {
    id: sourceGroup
    required property sourceMapSource modelData
    required property int index
    required property int courseIndex
    // Holds the link no browser opened, if any, and where it was pressed.
    required property SourceMapModel mapModel
    signal evidenceActivated(int source, int evidence)
    signal fallbackActivated(string url, string taskState)
    signal connectActivated(int source)
    signal freshActivated(int source)
    objectName: "sourceMapSource-" + courseIndex + "-" + index
    expansionKey: "sourceMap/" + modelData.key
    Layout.fillWidth: true
    title: modelData.title

    NoteLabel { text: sourceGroup.modelData.purpose }
    NoteLabel { text: sourceGroup.modelData.reason; tone: "primary" }
    OfficialSourceFallback {
        visible: sourceGroup.modelData.showsFallback
        source: sourceGroup.modelData.fallback
        target: sourceGroup.modelData.title
        pixelSize: Theme.bodySize
        onOpenRequested: (url, taskState) => sourceGroup.fallbackActivated(url, taskState)
    }
    UnopenedLinkNote {
        visible: sourceGroup.modelData.showsFallback && sourceGroup.modelData.fallback.url !== ""
                 && sourceGroup.mapModel.unopenedLinkPlace === sourceGroup.modelData.fallback.url
        note: sourceGroup.mapModel.unopenedLinkNote
        address: sourceGroup.mapModel.unopenedLinkAddress
        copyLabel: sourceGroup.mapModel.copyAddressLabel
        onCopyClicked: sourceGroup.mapModel.copyUnopenedLinkAddress()
    }
    Repeater {
        model: sourceGroup.modelData.capabilities
        NoteLabel {
            required property string modelData
            text: modelData
        }
    }
    RowLayout {
        visible: sourceGroup.modelData.connectTitle !== ""
        spacing: 10
        LinkButton {
            objectName: "sourceConnect"
            text: sourceGroup.modelData.connectTitle
            Accessible.name: text
            onClicked: sourceGroup.connectActivated(sourceGroup.index)
        }
        LinkButton {
            objectName: "sourceFresh"
            visible: text !== ""
            text: sourceGroup.modelData.freshTitle
            Accessible.name: text
            onClicked: sourceGroup.freshActivated(sourceGroup.index)
        }
    }
    NoteLabel { text: sourceGroup.modelData.lastVerified }
    Repeater {
        model: sourceGroup.modelData.evidence
        ColumnLayout {
            id: evidence
            required property sourceEvidenceRow modelData
            required property int index
            Layout.fillWidth: true
            spacing: 2
            NoteLabel { text: evidence.modelData.quote }
            LinkButton {
                objectName: "evidenceLink-" + evidence.index
                text: evidence.modelData.linkText
                Accessible.name: evidence.modelData.linkText
                onClicked: sourceGroup.evidenceActivated(sourceGroup.index, evidence.index)
            }
            UnopenedLinkNote {
                visible: sourceGroup.mapModel.unopenedLinkPlace
                         === "evidence-" + sourceGroup.courseIndex + "-" + sourceGroup.index + "-" + evidence.index
                note: sourceGroup.mapModel.unopenedLinkNote
                address: sourceGroup.mapModel.unopenedLinkAddress
                copyLabel: sourceGroup.mapModel.copyAddressLabel
                onCopyClicked: sourceGroup.mapModel.copyUnopenedLinkAddress()
            }
        }
    }
}
