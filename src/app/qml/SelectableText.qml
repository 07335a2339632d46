import QtQuick

// Read-only, selectable plain text: document and guide texts never render
// as markup.
TextEdit {
    readOnly: true
    // Qt Quick leaves a text edit out of the accessibility tree unless it
    // carries Accessible properties: this one reads as the text it shows.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: palette.text
    SystemPalette { id: palette }
}
