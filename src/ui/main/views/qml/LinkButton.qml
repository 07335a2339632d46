import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A borderless text button in the accent colour (links, "Task details"),
// with a symbolic icon before the text when `icon.name` names one.
AbstractButton {
    id: link
    FocusRing { shown: link.visualFocus; controlRadius: 4 }
    // A link that moved under the pointer (the next course's "Hide this
    // course" once one is hidden), or whose row now shows another item at
    // the same place, takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: link.Accessible.name }
    property string tone: "accent"
    property int pixelSize: Theme.bodySize
    // Text.Wrap where a longer label (in English) may take a second line
    // instead of ending in "…".
    property int wrapMode: Text.NoWrap
    // What the link acts on (a course, a task), said after its text to
    // screen readers only: six cards' "Task details" are then six names.
    property string target: ""
    // The whole name, where the program built one that says more than the
    // text and one target (which part of a course a source link is for).
    property string spokenName: ""
    visible: text !== ""
    padding: 2
    font.pixelSize: pixelSize
    hoverEnabled: true
    Accessible.name: spokenName !== "" ? spokenName : target === "" ? text : text + " · " + target
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (link.enabled) link.clicked()
    readonly property color textColour: tones.color(link.enabled ? link.tone : "secondary")
    contentItem: Label {
        // The icon stands in the label's left padding.
        leftPadding: link.icon.name === "" ? 0 : Theme.iconSize + 10
        text: link.text
        textFormat: Text.PlainText
        // A link given less room than its text (a sidebar row in English)
        // ends in "…" instead of drawing over its neighbours.
        elide: link.wrapMode === Text.NoWrap ? Text.ElideRight : Text.ElideNone
        wrapMode: link.wrapMode
        font.pixelSize: link.font.pixelSize
        font.weight: link.font.weight
        font.underline: link.hovered
        color: link.textColour
        verticalAlignment: Text.AlignVCenter
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: link.icon.name
            color: link.textColour
        }
    }

    Tones { id: tones }
}
