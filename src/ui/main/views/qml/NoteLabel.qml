import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts

// One wrapped line of plain text in a tone; hidden while empty.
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
