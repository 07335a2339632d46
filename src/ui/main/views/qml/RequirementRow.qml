pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One requirement or rule of a course: its meeting type, its text, the
// review note and its source.
ColumnLayout {
    id: row
    // {label, text, reviewNote, source}
    required property var modelData
    signal linkActivated(string url)
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6
    spacing: 6

    Label {
        visible: text !== ""
        text: row.modelData.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
    }
    SelectableText { text: row.modelData.text }
    NoteLabel { text: row.modelData.reviewNote; tone: "orange" }
    SourceLink {
        link: row.modelData.source
        onLinkActivated: (url) => row.linkActivated(url)
    }
}
