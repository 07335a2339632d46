import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A link to a record's source ("Source: Syllabus · page 3 ↗"), at most two
// lines; nothing when the record has no https source. When no browser
// opened it, the view's note and the address stand under it.
ColumnLayout {
    id: line
    // Empty when the record has no https source.
    required property courseSourceLink link
    // This link's key in its view, and the view's offer for a link no
    // browser opened.
    property string place
    property UnopenedLinkOffer offer: null
    // What the record belongs to (its course), said after the label to
    // screen readers only.
    property string target: ""
    signal linkActivated(string url, string place)
    Layout.fillWidth: true
    visible: link.label !== ""
    spacing: 6

    AbstractButton {
        id: source
        FocusRing { shown: source.visualFocus }
        Accessible.onPressAction: clicked()
        Layout.fillWidth: true
        padding: 0
        hoverEnabled: true
        Accessible.name: line.target === "" ? line.link.label : line.link.label + " · " + line.target
        onClicked: line.linkActivated(line.link.url, line.place)
        // Another record's link that a reload or an opened group moved
        // under the pointer takes no double click's second press.
        ArrivalGuard { anchors.fill: parent; subject: source.Accessible.name }
        contentItem: Label {
            text: line.link.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.underline: source.hovered
            color: tones.color("accent")
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    UnopenedLinkNote { offer: line.offer; place: line.place }

    Tones { id: tones }
}
