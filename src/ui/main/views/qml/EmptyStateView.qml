import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What a list shows in place of its rows when it has none: a check symbol,
// a title and an explanation, both texts chosen by the caller and shown as
// given.
RowLayout {
    id: empty
    property string title
    property string detail
    spacing: 12

    SystemPalette { id: palette }

    Label {
        Layout.alignment: Qt.AlignTop
        text: "✓"
        font.pixelSize: Theme.sheetTitleSize
        color: palette.placeholderText
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 5
        Label {
            Layout.fillWidth: true
            text: empty.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: empty.detail
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
    }
}
