pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The sync status label: the headline of the last and the running sync in
// the colour of its attention level. A click opens the health details
// under it; the tooltip holds the status sentence.
AppToolButton {
    id: label
    required property SyncStatusLabelModel model

    objectName: "syncStatusLabel"
    text: model.glyph + " " + model.headline
    font.pixelSize: Theme.bodySize
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: model.headline
    Accessible.description: model.accessibleDescription
    HoverToolTip { control: label; text: label.model.statusSentence; allowed: !details.visible }
    contentItem: Label {
        text: label.text
        font: label.font
        textFormat: Text.PlainText
        color: tones.color(label.model.tone)
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: toggleDetails()

    function toggleDetails() {
        if (details.visible)
            details.close()
        else
            details.open()
    }

    Tones { id: tones }

    HealthDetailsPopup {
        id: details
        model: label.model
        y: label.height + 4
        x: Math.min(0, label.width - width)
    }
}
