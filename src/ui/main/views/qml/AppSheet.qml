import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The one sheet of the main window: a white card with the card's corners
// and hairline over a dimmed window, as the Today page draws its cards.
// Callers set the size, the padding and the content, and name the sheet.
Popup {
    id: sheet
    // The room a sheet may take: the window below its menu bar, less a
    // margin all round, so no sheet ever covers the menus. Callers cap
    // their height with it; the margins keep a sheet centred in the parent
    // below the menu bar when the parent is the whole window.
    readonly property real menuBarHeight: ApplicationWindow.menuBar ? ApplicationWindow.menuBar.height : 0
    readonly property real roomHeight: (ApplicationWindow.window ? ApplicationWindow.window.height
                                                                  : (parent ? parent.height : 0)) - menuBarHeight - 24
    topMargin: menuBarHeight + 12
    bottomMargin: 12
    leftMargin: 12
    rightMargin: 12
    // The sheet's title, its name to screen readers, which present it as a
    // dialog.
    property string title: ""
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.name"
        value: sheet.title
    }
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
