pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// One change of the feed; a click, Space, Enter or Return or a screen
// reader's press opens its task when the store still lists it.
SurfaceButton {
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

    objectName: "activityRow-" + row.index
    text: row.title
    // A row that leads to no task is no button: no stop for Tab, no light
    // under the pointer, plain text to screen readers. It opens nothing.
    enabled: row.opensTask
    hoverEnabled: row.opensTask
    focusPolicy: row.opensTask ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: row.opensTask ? Accessible.Button : Accessible.StaticText
    // What pressing the row does, for screen readers ("View task details").
    Accessible.description: row.accessibilityAction
    onClicked: row.feed.open(row.index)

    Tones { id: tones }
    SystemPalette { id: palette }

    RowLayout {
        Layout.fillWidth: true
        spacing: 13
        // The symbol from the icon theme, as the sidebar draws its own; a
        // symbol without an icon keeps its glyph.
        AppIcon {
            objectName: "activityRowIcon"
            Layout.preferredWidth: 26
            Layout.alignment: Qt.AlignTop
            name: row.symbolIcon
            size: Theme.largeSize
            color: tones.color(row.tone)
        }
        Label {
            Layout.preferredWidth: 26
            Layout.alignment: Qt.AlignTop
            visible: row.symbolIcon === ""
            horizontalAlignment: Text.AlignHCenter
            text: row.glyph
            font.pixelSize: Theme.itemTitleSize
            color: tones.color(row.tone)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 7
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: row.meta
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    // Full ink also on a row that opens nothing, which the
                    // controls' palette would grey as disabled.
                    color: Theme.ink
                }
                Label {
                    text: row.time
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    color: palette.placeholderText
                }
            }
            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.emphasisSize
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                color: Theme.ink
            }
            NoteLabel { text: row.detail }
            NoteLabel { text: row.taskLink; tone: "accent" }
        }
    }
}
