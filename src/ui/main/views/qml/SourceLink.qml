import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// A link to a record's source ("Source: Syllabus · page 3 ↗"), at most two
// lines; nothing when the record has no https source.
AbstractButton {
    id: source
    FocusRing { shown: source.visualFocus }
    Accessible.onPressAction: clicked()
    // Empty when the record has no https source.
    required property courseSourceLink link
    // What the record belongs to (its course), said after the label to
    // screen readers only.
    property string target: ""
    signal linkActivated(string url)
    Layout.fillWidth: true
    visible: link.label !== ""
    padding: 0
    hoverEnabled: true
    Accessible.name: target === "" ? link.label : link.label + " · " + target
    onClicked: source.linkActivated(source.link.url)
    contentItem: Label {
        text: source.link.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.underline: source.hovered
        color: tones.color("accent")
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Tones { id: tones }
}
