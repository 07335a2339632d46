pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One row of the class session sheet, drawn by its kind: the header group,
// a divider, a heading, a session item, a graded item, a notice or a link.
ColumnLayout {
    id: row
    required property sessionDetailRow modelData
    readonly property string kind: modelData.kind
    // When no browser opened this row's link: what shows under it.
    property string unopenedNote
    property string unopenedAddress
    property string copyAddressLabel
    signal linkChosen(string url)
    signal copyAddressRequested()
    spacing: 8

    SystemPalette { id: palette }
    Tones { id: tones }

    // --- header ---
    ColumnLayout {
        objectName: "classSessionHeader"
        visible: row.kind === "header"
        Layout.fillWidth: true
        spacing: 8
        Label {
            objectName: "classSessionCourse"
            text: row.modelData.courseCode
            textFormat: Text.PlainText
            font.pixelSize: Theme.displaySize
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            text: row.modelData.typeAndSection
            textFormat: Text.PlainText
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
        NoteLabel { objectName: "classSessionUnverified"; text: row.modelData.unverified; font.pixelSize: Theme.captionSize }
        Label {
            visible: text !== ""
            text: row.modelData.date
            textFormat: Text.PlainText
            font.pixelSize: Theme.headingSize
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.modelData.time
            textFormat: Text.PlainText
            font.pixelSize: Theme.panelTitleSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Repeater {
            model: row.modelData.allocations
            delegate: NoteLabel {
                required property string modelData
                text: modelData
            }
        }
        SessionPills { labels: row.modelData.pills }
        NoteLabel { text: row.modelData.stale; tone: "orange" }
    }

    Divider { visible: row.kind === "divider"; padding: 0 }

    Label {
        objectName: "classSessionHeading"
        Layout.fillWidth: true
        visible: row.kind === "heading"
        text: row.modelData.text
        textFormat: Text.PlainText
        font.pixelSize: row.modelData.size
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }

    // --- a session item ---
    ColumnLayout {
        objectName: "classSessionItem"
        visible: row.kind === "item"
        Layout.fillWidth: true
        spacing: 7
        Label {
            Layout.fillWidth: true
            text: row.modelData.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.sectionSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.modelData.detail
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            opacity: 0.8
            wrapMode: Text.Wrap
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: row.modelData.badges
                delegate: Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.captionSize
                    color: palette.placeholderText
                }
            }
            LinkButton {
                objectName: "classSessionItemSource"
                text: row.modelData.linkText
                target: row.modelData.title
                pixelSize: Theme.captionSize
                onClicked: row.linkChosen(row.modelData.linkURL)
            }
        }
        UnopenedLinkNote {
            note: row.kind === "item" ? row.unopenedNote : ""
            address: row.unopenedAddress
            copyLabel: row.copyAddressLabel
            onCopyClicked: row.copyAddressRequested()
        }
        DisclosureGroup {
            objectName: "sessionItemEvidence"
            Layout.fillWidth: true
            visible: row.kind === "item" && row.modelData.evidenceLabel !== ""
            title: row.modelData.evidenceLabel
            context: row.modelData.title
            pixelSize: Theme.captionSize
            SelectableText {
                Layout.fillWidth: true
                text: row.modelData.evidence
                font.pixelSize: Theme.captionSize
                tone: "secondary"
            }
        }
    }

    // --- a graded item ---
    ColumnLayout {
        visible: row.kind === "grading"
        Layout.fillWidth: true
        spacing: 5
        Label {
            Layout.fillWidth: true
            text: row.modelData.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Repeater {
            model: row.modelData.lines
            delegate: NoteLabel {
                required property string modelData
                text: modelData
            }
        }
    }

    Label {
        objectName: "classSessionNotice"
        Layout.fillWidth: true
        visible: row.kind === "notice"
        text: row.modelData.text
        textFormat: Text.PlainText
        font.pixelSize: row.modelData.size
        color: tones.color(row.modelData.tone)
        wrapMode: Text.Wrap
    }

    // A source with an https address is a link; any other is plain text.
    LinkButton {
        objectName: "classSessionLink"
        Layout.fillWidth: true
        visible: row.kind === "link" && row.modelData.url !== ""
        text: row.modelData.text
        pixelSize: Theme.smallSize
        onClicked: row.linkChosen(row.modelData.url)
    }
    UnopenedLinkNote {
        note: row.kind === "link" ? row.unopenedNote : ""
        address: row.unopenedAddress
        copyLabel: row.copyAddressLabel
        onCopyClicked: row.copyAddressRequested()
    }
    Label {
        Layout.fillWidth: true
        visible: row.kind === "link" && row.modelData.url === ""
        text: row.modelData.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallSize
        color: palette.placeholderText
        wrapMode: Text.Wrap
    }
}
