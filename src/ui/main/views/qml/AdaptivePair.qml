pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts

// Two cards side by side from 790 points of width, stacked below that; the
// second takes (1 - fraction) of the row less the gap, at least 280.
GridLayout {
    id: pair
    property real fraction: 0.6
    readonly property bool sideBySide: width >= 790
    readonly property real secondWidth: Math.max((1 - fraction) * (width - 20), 280)
    // A row holding one card only.
    property bool single: false
    columns: sideBySide && !single ? 2 : 1
    columnSpacing: 20
    rowSpacing: 20
}
