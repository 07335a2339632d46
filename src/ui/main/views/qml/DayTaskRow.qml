pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One task of the selected day, with its state worded for that day.
Surface {
    id: row
    required property DayTaskListModel rows
    required property int index
    required property string courseCode
    required property string title
    required property string stateLine
    required property string timeLine
    required property string recordedLine
    required property string detailsButton
    required property string openSource
    spacing: 9

    NoteLabel { text: row.courseCode; font.pixelSize: Theme.smallSize; font.weight: Font.Medium }
    Label {
        Layout.fillWidth: true
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    NoteLabel { text: row.stateLine; tone: "primary" }
    NoteLabel { text: row.timeLine }
    NoteLabel { text: row.recordedLine; font.pixelSize: Theme.smallSize }
    RowLayout {
        Layout.fillWidth: true
        LinkButton {
            objectName: "dayTaskDetails"
            text: row.detailsButton
            target: row.title
            onClicked: row.rows.openDetails(row.index)
        }
        Item { Layout.fillWidth: true }
        LinkButton {
            objectName: "dayTaskSourceLink"
            text: row.openSource
            target: row.title
            onClicked: row.rows.openSource(row.index)
        }
    }
    // No browser opened this row's source: the list's one note, here.
    UnopenedLinkNote {
        note: row.rows.unopenedLinkPlace === String(row.index) ? row.rows.unopenedLinkNote : ""
        address: row.rows.unopenedLinkAddress
        copyLabel: row.rows.copyAddressLabel
        onCopyClicked: row.rows.copyUnopenedLinkAddress()
    }
}
