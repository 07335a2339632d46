import QtQuick
import QtQuick.Controls

// A borderless text button in the accent colour (links, "Task details").
AbstractButton {
    id: link
    FocusRing { shown: link.visualFocus; controlRadius: 4 }
    property string tone: "accent"
    property int pixelSize: Theme.bodySize
    visible: text !== ""
    padding: 2
    font.pixelSize: pixelSize
    hoverEnabled: true
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (link.enabled) link.clicked()
    contentItem: Label {
        text: link.text
        textFormat: Text.PlainText
        // A link given less room than its text (a sidebar row in English)
        // ends in "…" instead of drawing over its neighbours.
        elide: Text.ElideRight
        font.pixelSize: link.font.pixelSize
        font.weight: link.font.weight
        font.underline: link.hovered
        color: tones.color(link.enabled ? link.tone : "secondary")
    }

    Tones { id: tones }
}
