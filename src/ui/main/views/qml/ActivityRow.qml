pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Main

// One change of the feed. Only a row that leads to a task the store still
// lists is a button (a click, Space, Enter or Return or a screen reader's
// press opens the task); any other row is a plain card, so that nothing
// offers a press that does nothing. Only the fitting shell is visible, so
// only it is in the keyboard's way and before a screen reader.
Item {
    id: row
    required property ActivityListModel feed
    required property int index
    required property string meta
    required property string time
    required property string title
    required property string detail
    required property string taskLink
    required property string accessibilityAction
    required property string glyph
    required property string symbolIcon
    required property string tone
    required property bool opensTask
    // The title, then what happened and when, as the row shows them: two
    // rows about one task are then two names to a screen reader.
    readonly property string accessibleName: row.title + (row.meta === "" ? "" : " · " + row.meta)
                                             + (row.time === "" ? "" : " · " + row.time)

    implicitWidth: row.opensTask ? taskButton.implicitWidth : plainCard.implicitWidth
    implicitHeight: row.opensTask ? taskButton.implicitHeight : plainCard.implicitHeight

    SurfaceButton {
        id: taskButton
        anchors.fill: parent
        visible: row.opensTask
        objectName: row.opensTask ? "activityRow-" + row.index : ""
        readonly property string time: row.time
        text: row.title
        Accessible.name: row.accessibleName
        // What pressing the row does, for screen readers ("View task details").
        Accessible.description: row.accessibilityAction
        onClicked: row.feed.open(row.index)
        ActivityRowContent {
            meta: row.meta
            time: row.time
            title: row.title
            detail: row.detail
            taskLink: row.taskLink
            glyph: row.glyph
            symbolIcon: row.symbolIcon
            tone: row.tone
        }
    }
    Surface {
        id: plainCard
        anchors.fill: parent
        visible: !row.opensTask
        objectName: row.opensTask ? "" : "activityRow-" + row.index
        readonly property string time: row.time
        Accessible.role: Accessible.StaticText
        Accessible.name: row.accessibleName
        ActivityRowContent {
            meta: row.meta
            time: row.time
            title: row.title
            detail: row.detail
            taskLink: row.taskLink
            glyph: row.glyph
            symbolIcon: row.symbolIcon
            tone: row.tone
        }
    }
}
