pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// One topic in the guide's list; the chosen one sits on a light accent.
// A long title wraps onto a second line rather than being cut off in the
// narrow column.
ItemDelegate {
    id: row
    FocusRing { shown: row.visualFocus; gap: -2; controlRadius: 6 }
    Accessible.onPressAction: clicked()
    required property string title
    required property int topicIndex
    required property bool selected
    signal activated(int index)

    objectName: "helpTopic_" + topicIndex
    // A stop of its own for Tab, as the sidebar's page rows are.
    focusPolicy: Qt.StrongFocus
    text: title
    font.pixelSize: Theme.bodySize
    topPadding: 5
    bottomPadding: 5
    Accessible.name: title
    contentItem: Label {
        text: row.text
        font: row.font
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: row.palette.highlight
        opacity: row.selected ? 0.12 : 0
    }
    onClicked: activated(topicIndex)
}
