pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// One row of the class session sheet, drawn by its kind: the header group,
// a divider, a heading, a session item, a graded item, a notice or a link.
ColumnLayout {
    id: row
    required property sessionDetailRow modelData
    readonly property string kind: modelData.kind
    signal linkChosen(string url)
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
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            text: row.modelData.typeAndSection
            textFormat: Text.PlainText
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
        NoteLabel { objectName: "classSessionUnverified"; text: row.modelData.unverified; font.pixelSize: 11 }
        Label {
            visible: text !== ""
            text: row.modelData.date
            textFormat: Text.PlainText
            font.pixelSize: 14
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.modelData.time
            textFormat: Text.PlainText
            font.pixelSize: 20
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
            font.pixelSize: 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.modelData.detail
            textFormat: Text.PlainText
            font.pixelSize: 13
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
                    font.pixelSize: 11
                    color: palette.placeholderText
                }
            }
            LinkButton {
                objectName: "classSessionItemSource"
                text: row.modelData.linkText
                pixelSize: 11
                onClicked: row.linkChosen(row.modelData.linkURL)
            }
        }
        DisclosureGroup {
            Layout.fillWidth: true
            visible: row.kind === "item"
            title: row.modelData.evidenceLabel
            pixelSize: 11
            SelectableText {
                Layout.fillWidth: true
                text: row.modelData.evidence
                font.pixelSize: 11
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
            font.pixelSize: 15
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
        pixelSize: 12
        onClicked: row.linkChosen(row.modelData.url)
    }
    Label {
        Layout.fillWidth: true
        visible: row.kind === "link" && row.modelData.url === ""
        text: row.modelData.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: palette.placeholderText
        wrapMode: Text.Wrap
    }
}
