pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// One topic in the guide's list; the chosen one sits on a light accent.
ItemDelegate {
    id: row
    required property string title
    required property int topicIndex
    required property bool selected
    signal activated(int index)

    height: 30
    text: title
    font.pixelSize: 13
    background: Rectangle {
        radius: 6
        color: row.palette.highlight
        opacity: row.selected ? 0.12 : 0
    }
    onClicked: activated(topicIndex)
}
