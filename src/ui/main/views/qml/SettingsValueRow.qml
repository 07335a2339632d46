pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A symbol, a label and a value on the right in the value's colour.
RowLayout {
    id: row
    required property settingsValueRow values
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 12

    Tones { id: tones }

    // The symbol from the icon theme, as the sidebar draws its own; a
    // symbol without an icon keeps its glyph.
    AppIcon {
        objectName: "settingsValueRowIcon"
        Layout.preferredWidth: 20
        name: row.values.icon
        color: tones.color("secondary")
    }
    Label {
        Layout.preferredWidth: 20
        visible: row.values.icon === ""
        horizontalAlignment: Text.AlignHCenter
        text: row.values.glyph
        color: tones.color("secondary")
    }
    Label {
        text: row.values.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.headingSize
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: row.values.value
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        wrapMode: Text.Wrap
        color: tones.color(row.values.valueTone)
    }
}
