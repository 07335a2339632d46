pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The label of a course card's header: the short code above the course
// title (wrapped, never cut) on the leading side, the chevron at the top of
// the trailing side. Anchors and a column, not nested layouts, so that the
// title's wrapped lines are placed again whenever the width changes.
Item {
    id: heading
    required property string shortCode
    required property string title
    required property string chevron
    implicitHeight: Math.max(names.implicitHeight, mark.implicitHeight)

    Column {
        id: names
        anchors.left: parent.left
        anchors.right: mark.left
        anchors.rightMargin: 12
        spacing: 4
        Label {
            width: names.width
            text: heading.shortCode
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeSize
            font.weight: Font.DemiBold
        }
        NoteLabel { width: names.width; text: heading.title }
    }
    Label {
        id: mark
        anchors.right: parent.right
        anchors.top: parent.top
        text: heading.chevron
        font.pixelSize: Theme.emphasisSize
        color: tones.color("secondary")
    }

    Tones { id: tones }
}
