pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One class in the week grid, drawn where and as the grid model says: a
// tinted rounded block with the rows its size allows. A click chooses it.
AbstractButton {
    id: block
    FocusRing { shown: block.visualFocus; gap: -2; controlRadius: 7 }
    required property gridBlock modelData
    required property int index
    readonly property gridBlock face: modelData
    x: face.x
    y: face.y
    width: face.width
    height: face.height
    padding: 0
    clip: true
    opacity: face.opacity
    hoverEnabled: true
    Accessible.name: face.accessibleName
    Accessible.role: Accessible.Button
    HoverToolTip { control: block; text: block.face.tooltip }

    readonly property color tint: tones.color(face.accent)
    // Whether a row of the block's column ends inside the block: a row that
    // would be cut at the bottom edge is left out whole (the tooltip and
    // the screen reader's name carry every row). Opacity, not visibility,
    // so the rows above keep their places.
    // (The rows name no id: an id inside the deferred content item would
    // build it before the block is set up.)
    function fits(rowY: real, rowHeight: real): bool {
        return rowY + rowHeight <= block.height
    }

    SystemPalette { id: palette }
    Tones { id: tones }

    background: Rectangle {
        radius: 7
        color: Qt.rgba(block.tint.r, block.tint.g, block.tint.b, block.face.fillOpacity)
        border.width: 1
        border.color: Qt.rgba(block.tint.r, block.tint.g, block.tint.b, block.face.borderOpacity)
    }
    // The smallest size the title may shrink to, and the title at that size.
    readonly property int smallestTitleSize: Math.round(block.face.titleSize * 0.9)
    TextMetrics {
        id: smallestTitle
        text: block.face.title
        font.family: block.font.family
        font.pixelSize: block.smallestTitleSize
        font.bold: true
    }
    contentItem: ColumnLayout {
        spacing: 4
        Item { Layout.preferredHeight: 2 }
        Label {
            objectName: "timetableBlockTitle"
            Layout.fillWidth: true
            Layout.leftMargin: block.face.sidePadding
            Layout.rightMargin: block.face.sidePadding
            text: block.face.title
            textFormat: Text.PlainText
            font.pixelSize: block.face.titleSize
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: block.smallestTitleSize
            // A lane shared with another class can be too narrow for the
            // code even at its smallest size: it then goes on to a second
            // line between its words rather than losing them.
            wrapMode: smallestTitle.advanceWidth > width ? Text.Wrap : Text.NoWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Repeater {
            // time, location, then (after the conflict and the pills) type,
            // section, status: each only when the grid model gave it a text.
            model: [
                { text: block.face.time, size: 13, weight: Font.Medium, tone: "primary", lines: 1 },
                { text: block.face.location, size: block.face.locationSize, weight: Font.DemiBold, tone: "primary", lines: block.face.locationLines }
            ]
            delegate: Label {
                required property var modelData
                Layout.fillWidth: true
                Layout.leftMargin: block.face.sidePadding
                Layout.rightMargin: block.face.sidePadding
                visible: modelData.text !== ""
                opacity: block.fits(y, height) ? 1 : 0
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: modelData.size
                font.weight: modelData.weight
                wrapMode: Text.Wrap
                maximumLineCount: modelData.lines
                elide: Text.ElideRight
            }
        }
        Label {
            // A class that shares its hour with another says so before any
            // lesser line: a short block in a narrow lane drops the rest first.
            Layout.fillWidth: true
            Layout.leftMargin: block.face.sidePadding
            Layout.rightMargin: block.face.sidePadding
            visible: block.face.conflict !== ""
            opacity: block.fits(y, height) ? 1 : 0
            text: block.face.conflict
            textFormat: Text.PlainText
            font.pixelSize: Theme.tinySize
            color: tones.color("secondary")
            elide: Text.ElideRight
        }
        SessionPills {
            // The block's width bounds the pills, so a long one ends in "…".
            opacity: block.fits(y, height) ? 1 : 0
            Layout.fillWidth: true
            Layout.leftMargin: block.face.sidePadding
            Layout.rightMargin: block.face.sidePadding
            labels: block.face.pills
            compact: true
            narrow: block.face.narrowPills
        }
        Repeater {
            model: [
                { text: block.face.type, size: 11, weight: Font.Normal, tone: "secondary" },
                { text: block.face.section, size: 11, weight: Font.Normal, tone: "secondary" },
                { text: block.face.status, size: 11, weight: Font.DemiBold, tone: block.face.accent }
            ]
            delegate: Label {
                required property var modelData
                Layout.fillWidth: true
                Layout.leftMargin: block.face.sidePadding
                Layout.rightMargin: block.face.sidePadding
                visible: modelData.text !== ""
                opacity: block.fits(y, height) ? 1 : 0
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: modelData.size
                font.weight: modelData.weight
                color: tones.color(modelData.tone)
                elide: Text.ElideRight
            }
        }
        Item { Layout.fillHeight: true }
    }
    ArrivalGuard { anchors.fill: parent; subject: block.Accessible.name }
}
