pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The one segmented control: a rounded track holding AppSegmentButtons side
// by side, equal in width, the chosen one raised in white. The caller names
// it and gives it its segments.
Rectangle {
    id: track
    default property alias segments: row.data
    implicitWidth: row.implicitWidth + 2 * border.width + 4
    implicitHeight: row.implicitHeight + 2 * border.width + 4
    radius: Theme.buttonRadius + 2
    color: Theme.background
    border.color: Theme.line
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: track.border.width + 2
        spacing: 2
    }
}
