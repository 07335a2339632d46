import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A settings section's label with its symbol.
RowLayout {
    id: title
    required property string glyph
    required property string text
    spacing: 8

    Tones { id: tones }

    Label {
        visible: title.glyph !== ""
        text: title.glyph
        color: tones.color("accent")
        font.pixelSize: Theme.emphasisSize
    }
    Label {
        text: title.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.emphasisSize
        font.weight: Font.DemiBold
    }
}
