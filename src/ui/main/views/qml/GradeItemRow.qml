pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// One grade item: title with score and percentage, the status line, the
// score after rule adjustment and the evidence for its category.
ColumnLayout {
    id: itemRow
    required property gradeItem item
    signal openLink(string url)
    objectName: "gradeItemRow"
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        NoteLabel {
            Layout.alignment: Qt.AlignTop
            text: itemRow.item.title
            tone: "primary"
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
            spacing: 2
            Label {
                Layout.alignment: Qt.AlignRight
                text: itemRow.item.score
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
            }
            NoteLabel {
                Layout.alignment: Qt.AlignRight
                Layout.fillWidth: false
                text: itemRow.item.percent
            }
        }
    }
    NoteLabel { text: itemRow.item.status }
    NoteLabel { text: itemRow.item.adjusted }
    DisclosureGroup {
        Layout.fillWidth: true
        title: itemRow.item.evidenceTitle
        context: itemRow.item.title
        Repeater {
            model: itemRow.item.evidence
            delegate: ColumnLayout {
                id: entry
                required property gradingMatch modelData
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                spacing: 3
                NoteLabel { text: entry.modelData.label }
                GradeSourceLink {
                    link: entry.modelData.link
                    onOpenLink: url => itemRow.openLink(url)
                }
            }
        }
    }
}
