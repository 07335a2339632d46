import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts

// What a list shows in place of its rows when it has none: a check symbol,
// a title and an explanation, both texts chosen by the caller and shown as
// given. A list that is empty because nothing was set up yet (no timetable)
// names an icon of its own instead: a check there would read as "all done".
RowLayout {
    id: empty
    property string title
    property string detail
    property string iconName: ""
    spacing: 12

    SystemPalette { id: palette }

    Label {
        objectName: "emptyStateCheck"
        Layout.alignment: Qt.AlignTop
        visible: empty.iconName === ""
        text: "✓"
        font.pixelSize: Theme.sheetTitleSize
        color: palette.placeholderText
    }
    AppIcon {
        objectName: "emptyStateIcon"
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 4
        name: empty.iconName
        size: Theme.sheetTitleSize
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 5
        Label {
            Layout.fillWidth: true
            text: empty.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.emphasisSize
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: empty.detail
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
    }
}
