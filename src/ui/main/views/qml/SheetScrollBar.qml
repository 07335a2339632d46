import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A sheet's vertical scroll bar: a slim handle in the theme's line colour,
// shown only while there is more to scroll to, kept `inset` points clear
// of the sheet's top and bottom edges so its rounded corners never cut it.
ScrollBar {
    id: bar
    objectName: "sheetScrollBar"
    property real inset: 0
    x: parent ? parent.width - width - 2 : 0
    y: bar.inset
    height: parent ? parent.height - 2 * bar.inset : 0
    policy: ScrollBar.AsNeeded
    visible: size < 1
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 24
        radius: 3
        color: bar.pressed ? Theme.secondary : Theme.strongLine
    }
    background: Item {}
}
