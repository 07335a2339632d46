import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One segment of an AppSegmentedControl: a checkable, auto-exclusive
// AppButton drawn as a segment, white with accent text when chosen, the
// label alone in slate otherwise. Segments share the track's width evenly.
AppButton {
    id: segment
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    checkable: true
    // One segment is always chosen: a click or Space on the chosen one
    // leaves it chosen instead of unchecking it.
    autoExclusive: true
    // A screen reader's toggle chooses the segment as a click does; left to
    // itself Qt would flip `checked` without the choice being made.
    Accessible.onToggleAction: if (segment.enabled) segment.clicked()
    leftPadding: Theme.buttonVerticalPadding / 2
    rightPadding: Theme.buttonVerticalPadding / 2
    topPadding: Theme.buttonVerticalPadding / 2
    bottomPadding: Theme.buttonVerticalPadding / 2
    opacity: !enabled ? 0.42 : 1
    contentItem: Label {
        text: segment.text
        textFormat: Text.PlainText
        font: segment.font
        color: segment.checked ? Theme.accent : Theme.secondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: segment.checked ? Theme.card : (segment.hovered ? Theme.selection : "transparent")
        border.width: segment.checked ? 1 : 0
        border.color: Theme.line
    }
}
