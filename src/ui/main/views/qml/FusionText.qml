import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// Plain text of the Today page: never rich text, wrapping by default.
Label {
    property bool secondary: false
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: secondary ? Theme.secondary : Theme.ink
    font.pixelSize: Theme.bodySize
    visible: text !== ""
}
