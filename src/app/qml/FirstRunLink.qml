import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A button that looks like a link: coloured text, underlined under the pointer.
AbstractButton {
    id: link
    FocusRing { shown: link.visualFocus; controlRadius: 4 }
    property color color

    padding: 0
    hoverEnabled: true
    Accessible.role: Accessible.Link
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (link.enabled) link.clicked()
    contentItem: Label {
        text: link.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.underline: link.hovered
        color: link.color
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
