pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts

// The scrolling page area: a column 56 points narrower than the main
// column up to its width limit, centred, padded 28 points.
ScrollView {
    id: scroll
    property int widthLimit: 820
    property alias columnSpacing: column.spacing
    default property alias content: column.data
    contentWidth: availableWidth
    // The column always fits the width. A horizontal bar, even an empty
    // one, would lie over the page's last line and take its clicks.
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    contentHeight: column.implicitHeight + 56
    // A page shown again starts at its top, like a freshly built page.
    onVisibleChanged: {
        if (visible)
            contentItem.contentY = 0
    }

    ColumnLayout {
        id: column
        objectName: "pageColumn"
        width: Math.min(Math.max(scroll.availableWidth - 2 * Theme.pagePadding, 0), scroll.widthLimit)
        x: (scroll.availableWidth - width) / 2
        y: 28
        spacing: 22
    }
}
