pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// What a feed row shows, the same whether the row opens a task or not:
// the symbol, kind and time, the title and its details.
RowLayout {
    id: content
    required property string meta
    required property string time
    required property string title
    required property string detail
    required property string taskLink
    required property string glyph
    required property string symbolIcon
    required property string tone

    Layout.fillWidth: true
    spacing: 13

    Tones { id: tones }
    SystemPalette { id: palette }

    // The symbol from the icon theme, as the sidebar draws its own; a
    // symbol without an icon keeps its glyph.
    AppIcon {
        objectName: "activityRowIcon"
        Layout.preferredWidth: 26
        Layout.alignment: Qt.AlignTop
        name: content.symbolIcon
        size: Theme.largeSize
        color: tones.color(content.tone)
    }
    Label {
        Layout.preferredWidth: 26
        Layout.alignment: Qt.AlignTop
        visible: content.symbolIcon === ""
        horizontalAlignment: Text.AlignHCenter
        text: content.glyph
        font.pixelSize: Theme.itemTitleSize
        color: tones.color(content.tone)
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 7
        RowLayout {
            Layout.fillWidth: true
            // The course and the kind of change are read whole: in a narrow
            // window ("Assessment arrangement updated") they go on to a
            // second line rather than end in "…".
            Label {
                objectName: "activityRowMeta"
                Layout.fillWidth: true
                text: content.meta
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                color: Theme.ink
            }
            Label {
                Layout.alignment: Qt.AlignTop
                text: content.time
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                color: palette.placeholderText
            }
        }
        Label {
            Layout.fillWidth: true
            text: content.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            color: Theme.ink
        }
        NoteLabel { text: content.detail }
        NoteLabel { text: content.taskLink; tone: "accent" }
    }
}
