pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// The card container of the main window: content padded 20 points on a
// rounded rectangle in the control background, with a faint outline.
Rectangle {
    id: surface
    default property alias content: inner.data
    property alias spacing: inner.spacing
    implicitHeight: inner.implicitHeight + 40
    radius: 14
    color: palette.base
    border.color: Qt.rgba(palette.text.r, palette.text.g, palette.text.b, 0.08)
    border.width: 1

    SystemPalette { id: palette }

    ColumnLayout {
        id: inner
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
    }
}
