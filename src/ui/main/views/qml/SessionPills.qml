pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A class session's indicator pills, already translated: in a row, or
// stacked when compact; nothing when there are none.
GridLayout {
    id: pills
    required property var labels
    property bool compact: false
    property bool narrow: false
    flow: compact ? GridLayout.TopToBottom : GridLayout.LeftToRight
    columns: compact ? 1 : Math.max(labels.length, 1)
    rows: compact ? Math.max(labels.length, 1) : 1
    columnSpacing: 6
    rowSpacing: 3
    visible: labels.length > 0

    Tones { id: tones }

    Repeater {
        model: pills.labels
        delegate: Rectangle {
            id: pill
            required property string modelData
            objectName: "sessionPill"
            readonly property color tint: tones.color("accent")
            readonly property int side: pills.compact ? (pills.narrow ? 2 : 4) : 7
            // Its own width at most, and less when the pills have less room:
            // a label is a fixed word or two, which then go on to a second
            // line rather than ending in "…" ("Preparation requir…").
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            implicitWidth: label.implicitWidth + 2 * side
            implicitHeight: label.implicitHeight + 6
            radius: 5
            color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
            clip: true
            Label {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, pill.width - 2 * pill.side)
                text: pill.modelData
                textFormat: Text.PlainText
                font.pixelSize: pills.narrow ? Theme.captionSize : Theme.smallSize
                font.weight: Font.DemiBold
                color: pill.tint
                horizontalAlignment: Text.AlignHCenter
                // A lane shared with another class may be narrower than a
                // word of the label: the label then shrinks until its words
                // fit, rather than breaking one in two ("Prepara/tion"). Only
                // a lane too narrow for a word even at the smallest size
                // breaks it.
                readonly property int smallestSize: 7
                fontSizeMode: wordsFit(atFullSize) || !wordsFit(atSmallest) ? Text.FixedSize : Text.HorizontalFit
                minimumPixelSize: smallestSize
                wrapMode: wordsFit(atSmallest) ? Text.WordWrap : Text.Wrap
                function wordsFit(twin: Text): bool {
                    return twin.contentWidth <= twin.width + 0.5 && !twin.truncated
                }
                // The label wrapped between words only, at its own size and at
                // the smallest: wider than its room, or cut, when a word does
                // not fit on its line (a hyphen's break counts as not fitting).
                Text {
                    id: atFullSize
                    visible: false
                    width: label.width
                    text: label.text
                    textFormat: Text.PlainText
                    font.family: label.font.family
                    font.pixelSize: label.font.pixelSize
                    font.weight: label.font.weight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
                Text {
                    id: atSmallest
                    visible: false
                    width: label.width
                    text: label.text
                    textFormat: Text.PlainText
                    font.family: label.font.family
                    font.pixelSize: label.smallestSize
                    font.weight: label.font.weight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
