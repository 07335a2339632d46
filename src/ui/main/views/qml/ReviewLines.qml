pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A group of provenance lines of the timetable review: texts, badges and
// links, each already worded and coloured by the model.
ColumnLayout {
    id: group
    // The reviewLine values.
    required property var lines
    // The view's offer for a link no browser opened, and the prefix that,
    // with a line's position, makes the place of that line's link.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    signal linkActivated(int line, string url)
    spacing: 4
    visible: lines.length > 0

    Tones { id: tones }

    Repeater {
        model: group.lines
        delegate: ColumnLayout {
            id: line
            required property reviewLine modelData
            required property int index
            Layout.fillWidth: true
            spacing: 0

            Label {
                Layout.fillWidth: true
                visible: line.modelData.kind === "text"
                text: visible ? line.modelData.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: line.modelData.size
                color: tones.color(line.modelData.tone)
            }
            Badge {
                visible: line.modelData.kind === "badge"
                text: visible ? line.modelData.text : ""
                tone: line.modelData.tone
            }
            LinkButton {
                objectName: "reviewLink"
                visible: line.modelData.kind === "link"
                text: visible ? line.modelData.text : ""
                pixelSize: line.modelData.size
                Accessible.name: line.modelData.text
                onClicked: group.linkActivated(line.index, line.modelData.url)
            }
            UnopenedLinkNote { offer: group.offer; place: group.placePrefix + line.index }
        }
    }
}
