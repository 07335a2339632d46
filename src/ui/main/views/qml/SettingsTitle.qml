import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A settings section's label with its symbolic icon (a freedesktop name).
RowLayout {
    id: title
    required property string icon
    required property string text
    spacing: 8

    AppIcon {
        name: title.icon
        color: Theme.accent
    }
    Label {
        Layout.fillWidth: true
        text: title.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.emphasisSize
        font.weight: Font.DemiBold
        color: Theme.ink
        wrapMode: Text.Wrap
    }
}
