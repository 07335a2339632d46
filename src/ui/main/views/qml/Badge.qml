pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// A small label on a capsule of its own colour at low opacity.
Rectangle {
    id: badge
    required property string text
    required property string tone
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.09)
    visible: text !== ""
    readonly property color tint: tones.color(badge.tone)

    Tones { id: tones }

    Label {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        color: badge.tint
    }
}
