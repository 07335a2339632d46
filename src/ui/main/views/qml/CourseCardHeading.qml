pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The label of a course card's header: the course code (cut only where it has no room) above the course
// title (wrapped, never cut) on the leading side, the chevron at the top of
// the trailing side. Anchors and a column, not nested layouts, so that the
// title's wrapped lines are placed again whenever the width changes.
Item {
    id: heading
    required property string shortCode
    required property string title
    required property string chevron
    implicitHeight: Math.max(names.implicitHeight, mark.height)

    Column {
        id: names
        anchors.left: parent.left
        anchors.right: mark.left
        anchors.rightMargin: 12
        spacing: 4
        Label {
            objectName: "courseCodeHeading"
            width: names.width
            text: heading.shortCode
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.largeSize
            font.weight: Font.DemiBold
        }
        NoteLabel { width: names.width; text: heading.title }
    }
    // The chevron from the icon theme, as the sidebar draws its icons.
    AppIcon {
        id: mark
        objectName: "courseCardChevron"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 2
        name: heading.chevron
        color: tones.color("secondary")
    }

    Tones { id: tones }
}
