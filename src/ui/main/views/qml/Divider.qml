import QtQuick
import Fernwhistle.Layouts

// A thin horizontal rule between groups of a card.
Rectangle {
    property int padding: 4
    Layout.fillWidth: true
    Layout.topMargin: padding
    Layout.bottomMargin: padding
    implicitHeight: 1
    color: Qt.rgba(palette.text.r, palette.text.g, palette.text.b, 0.1)

    SystemPalette { id: palette }
}
