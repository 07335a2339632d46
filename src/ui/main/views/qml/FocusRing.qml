import QtQuick
import Fernwhistle.Main

// Where the keyboard focus is: a ring in the accent colour just outside the
// control it is a child of. The control says when to show it (`shown`):
// only while the focus came from the keyboard (Tab or Shift+Tab), so a
// student working without a mouse sees where the next key goes, and a
// click leaves no ring behind. The gap between ring and control keeps it
// visible on a control filled with the accent colour.
Rectangle {
    required property bool shown
    // How far the ring stands off the control's edge; a negative gap draws
    // it inside, for a row that fills a clipping list.
    property real gap: 1
    // The control's own corner radius; the ring follows it at its distance.
    property real controlRadius: Theme.buttonRadius

    objectName: "focusRing"
    visible: shown
    anchors.fill: parent
    anchors.margins: -(gap + border.width)
    radius: controlRadius > 0 ? controlRadius + gap + border.width : 0
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    z: 100
}
