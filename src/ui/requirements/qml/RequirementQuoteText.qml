import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Text quoted from a document: selectable, wrapped, never rich text, so a
// quote that looks like markup shows as written and links nowhere.
TextEdit {
    property string tone: "primary"
    Layout.fillWidth: true
    visible: text !== ""
    readOnly: true
    // Read as the text it shows: Qt Quick leaves a text edit without
    // Accessible properties out of the accessibility tree.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    selectByMouse: true
    activeFocusOnTab: false
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font.pixelSize: Theme.bodySize
    color: tones.color(tone)
    selectedTextColor: palette.highlightedText
    selectionColor: palette.highlight

    SystemPalette { id: palette }
    Tones { id: tones }
}
