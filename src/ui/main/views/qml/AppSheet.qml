import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The one sheet of the main window: a white card with the card's corners
// and hairline over a dimmed window, as the Today page draws its cards.
// Callers set the size, the padding and the content, and name the sheet.
Popup {
    id: sheet
    modal: true
    padding: Theme.cardPadding
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Theme.modalDim }
    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.card
        border.color: Theme.line
        border.width: 1
    }
}
