import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A disclosure's label: the chevron from the icon theme (pointing right
// while closed, down while open), then the title, wrapping under itself.
Item {
    id: label
    required property string text
    required property bool expanded
    property int pixelSize: Theme.bodySize
    property int weight: Font.Normal
    property color color: Theme.ink
    implicitWidth: chevron.width + 4 + title.implicitWidth
    implicitHeight: Math.max(chevron.height, title.implicitHeight)

    AppIcon {
        id: chevron
        objectName: "disclosureChevron"
        // Centred on the first line of the title.
        y: Math.max(0, (title.firstLineHeight - height) / 2)
        size: Math.max(Theme.iconSize - 4, Math.round(label.pixelSize * 0.9))
        name: label.expanded ? "pan-down-symbolic" : "pan-end-symbolic"
        color: label.color
    }
    Label {
        id: title
        readonly property real firstLineHeight: fontInfo.pixelSize * 1.3
        x: chevron.width + 4
        width: Math.max(0, label.width - x)
        text: label.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: label.pixelSize
        font.weight: label.weight
        color: label.color
    }
}
