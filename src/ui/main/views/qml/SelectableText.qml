import QtQuick
import Fernwhistle.Layouts

// Document text the student may select and copy; never rich text.
TextEdit {
    property string tone: "primary"
    Layout.fillWidth: true
    visible: text !== ""
    readOnly: true
    // Qt Quick leaves a text edit out of the accessibility tree unless it
    // carries Accessible properties: this one reads as the text it shows.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font.pixelSize: Theme.bodySize
    color: tones.color(tone)
    selectedTextColor: palette.highlightedText
    selectionColor: palette.highlight

    SystemPalette { id: palette }
    Tones { id: tones }
}
