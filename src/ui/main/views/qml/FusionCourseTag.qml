import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A course code on a faint wash of its own colour.
Rectangle {
    id: tag
    required property string code
    property int colorIndex: 0
    readonly property color tint: Theme.courseTagColor(colorIndex)
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 6
    radius: 4
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)

    Label {
        id: label
        anchors.centerIn: parent
        text: tag.code
        textFormat: Text.PlainText
        font.pixelSize: Theme.tinySize
        font.weight: Font.DemiBold
        color: tag.tint
    }
}
