pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// One requirement or rule of a course: its meeting type, its text, the
// review note and its source.
ColumnLayout {
    id: row
    required property courseRequirementRow modelData
    // The course's code, said after the source link to screen readers.
    required property string course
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
        target: (row.modelData.label === "" ? row.modelData.text : row.modelData.label) + " · " + row.course
        onLinkActivated: (url) => row.linkActivated(url)
    }
}
