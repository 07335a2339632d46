pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// Title and subtitle of the first-run screen; the internal test build adds
// its notice underneath.
ColumnLayout {
    id: header
    required property FirstRunViewModel model
    required property color secondaryColor

    spacing: 8

    Label {
        Layout.fillWidth: true
        text: header.model.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.welcomeTitleSize
        font.bold: true
    }
    Label {
        Layout.fillWidth: true
        text: header.model.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.headingSize
        color: header.secondaryColor
    }
    Label {
        Layout.fillWidth: true
        visible: !header.model.studentFacing
        text: header.model.notice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.bodySize
        color: header.secondaryColor
    }
}
