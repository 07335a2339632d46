pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The external task and grade platforms: one block per platform, one row
// per course connection. The engine may record thousands of connections,
// so the blocks and rows are one list view that builds only the entries in
// sight and scrolls within its own bounded height.
ColumnLayout {
    id: platforms
    required property ExternalPlatformsModel model
    readonly property externalPlatformsSection texts: model.section
    spacing: 13

    Label {
        text: platforms.texts.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.sectionSize
        font.weight: Font.DemiBold
    }
    NoteLabel { text: platforms.texts.intro; font.pixelSize: Theme.headingSize }
    ListView {
        id: entries
        objectName: "externalPlatformList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, Theme.boundedListHeight)
        visible: count > 0
        clip: true
        spacing: 11
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: Theme.boundedListHeight
        model: platforms.model.entries
        ScrollBar.vertical: ScrollBar { policy: entries.contentHeight > entries.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        delegate: ExternalPlatformEntry {
            width: ListView.view.width
            platforms: platforms.model
        }
    }
    NoteLabel { text: platforms.texts.emptyText; font.pixelSize: Theme.headingSize }
    NoteLabel { objectName: "externalMessage"; text: platforms.texts.message; tone: "primary" }
}
