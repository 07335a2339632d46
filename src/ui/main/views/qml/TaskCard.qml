pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One task: course, title, state badge, deadline and source. Every text is
// worded by the model; document texts stay plain text.
Rectangle {
    id: card
    required property string title
    required property string courseCode
    required property string badge
    required property string badgeTone
    required property string deadline
    required property string deadlineTone
    required property string focusNote
    required property string suggestionHeading
    required property string suggestionNote
    required property string sourceLabel

    implicitHeight: content.implicitHeight + 24
    radius: 8
    color: palette.base
    border.color: palette.mid
    border.width: 1

    SystemPalette { id: palette }
    Tones { id: tones }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: card.courseCode
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: tones.color("accent")
            }
            Item { Layout.fillWidth: true }
            Label {
                visible: card.badge !== ""
                text: card.badge
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: tones.color(card.badgeTone)
            }
        }
        Label {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            visible: card.focusNote !== ""
            text: card.focusNote
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: tones.color("accent")
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: card.deadline
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: tones.color(card.deadlineTone)
            }
            Item { Layout.fillWidth: true }
            Label {
                text: card.sourceLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: palette.placeholderText
                elide: Text.ElideRight
            }
        }
        Label {
            Layout.fillWidth: true
            visible: card.suggestionHeading !== ""
            text: card.suggestionHeading + (card.suggestionNote !== "" ? " · " + card.suggestionNote : "")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
    }
}
