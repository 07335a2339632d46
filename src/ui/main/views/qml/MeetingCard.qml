pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A compact, read-only card of one timetable meeting; every line is worded
// by the model, unknown values included.
Surface {
    id: card
    required property meetingCard lines
    spacing: 9
    opacity: lines.opacity

    SystemPalette { id: palette }

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "meetingCardHeader"
            text: card.lines.header
            textFormat: Text.PlainText
            font.pixelSize: Theme.cardTitleSize
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        Badge { text: card.lines.statusBadge; tone: card.lines.statusTone }
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: card.lines.courseName
        textFormat: Text.PlainText
        font.pixelSize: Theme.smallSize
        color: palette.placeholderText
        wrapMode: Text.Wrap
    }
    Label {
        text: card.lines.typeAndSection
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        color: palette.placeholderText
    }
    Label {
        text: card.lines.time
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.Medium
    }
    Badge { text: card.lines.conflictBadge; tone: "orange" }
    Label {
        Layout.fillWidth: true
        text: card.lines.locationGlyph + " " + card.lines.location
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        color: palette.placeholderText
        wrapMode: Text.Wrap
    }
}
