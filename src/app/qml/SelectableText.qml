import QtQuick

// Read-only, selectable plain text: document and guide texts never render
// as markup.
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: palette.text
    SystemPalette { id: palette }
}
