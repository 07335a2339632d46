pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One grade item: title with score and percentage, the status line, the
// score after rule adjustment and the evidence for its category.
ColumnLayout {
    id: itemRow
    required property gradeItem item
    // The view's offer for a link no browser opened, and the prefix of this
    // item's places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    signal openLink(string url, string place)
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
            model: KeptRows { values: itemRow.item.evidence }
            delegate: ColumnLayout {
                id: entry
                required property gradingMatch modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                spacing: 3
                NoteLabel { text: entry.modelData.label }
                GradeSourceLink {
                    link: entry.modelData.link
                    place: itemRow.placePrefix + "evidence-" + entry.index
                    offer: itemRow.offer
                    onOpenLink: (url, place) => itemRow.openLink(url, place)
                }
            }
        }
    }
}
