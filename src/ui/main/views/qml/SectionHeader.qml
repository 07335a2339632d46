import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts

// A section's title with its count.
RowLayout {
    id: header
    required property string title
    required property int count
    spacing: 8

    SystemPalette { id: palette }

    Label {
        text: header.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.sectionSize
        font.weight: Font.DemiBold
    }
    Label {
        text: header.count
        font.pixelSize: Theme.bodySize
        color: palette.placeholderText
    }
    Item { Layout.fillWidth: true }
}
