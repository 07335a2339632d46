import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One line of the requirement section in a tone; hidden while empty. The
// texts may come from the document: never rich text.
Label {
    property string tone: "secondary"
    Layout.fillWidth: true
    visible: text !== ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: Theme.bodySize
    color: tones.color(tone)

    Tones { id: tones }
}
