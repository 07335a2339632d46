import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What a list shows in place of its rows when it has none: a title and an
// explanation, both chosen by the caller.
ColumnLayout {
    id: empty
    property string title
    property string detail
    spacing: 6

    SystemPalette { id: palette }

    Label {
        Layout.alignment: Qt.AlignHCenter
        text: empty.title
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 460
        visible: empty.detail !== ""
        text: empty.detail
        textFormat: Text.PlainText
        color: palette.placeholderText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
