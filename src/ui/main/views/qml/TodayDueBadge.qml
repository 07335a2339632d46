import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// "Due soon" / "Past deadline" in red on a faint red wash.
Rectangle {
    id: badge
    property alias text: label.text
    visible: text !== ""
    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 10
    radius: 5
    color: Theme.dueBadgeFill

    Label {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        font.pixelSize: Theme.tinySize
        font.weight: Font.DemiBold
        color: Theme.red
    }
}
