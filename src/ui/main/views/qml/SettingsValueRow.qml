pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A symbol, a label and a value on the right in the value's colour.
RowLayout {
    id: row
    // {glyph, label, value, valueTone}
    required property var values
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 12

    Tones { id: tones }

    Label {
        Layout.preferredWidth: 20
        horizontalAlignment: Text.AlignHCenter
        text: row.values.glyph ?? ""
        color: tones.color("secondary")
    }
    Label {
        text: row.values.label ?? ""
        textFormat: Text.PlainText
        font.pixelSize: Theme.headingSize
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: row.values.value ?? ""
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        wrapMode: Text.Wrap
        color: tones.color(row.values.valueTone ?? "primary")
    }
}
