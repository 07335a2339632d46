pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The card container of the main window, drawn as the Today page's card:
// content padded 20 on white, rounded like a card, with the hairline.
Rectangle {
    id: surface
    default property alias content: inner.data
    property alias spacing: inner.spacing
    // The content's distance from the edges.
    property int padding: 20
    implicitHeight: inner.implicitHeight + 2 * surface.padding
    radius: Theme.cardRadius
    color: Theme.card
    border.color: Theme.line
    border.width: 1

    ColumnLayout {
        id: inner
        anchors.fill: parent
        anchors.margins: surface.padding
        spacing: 12
    }
}
