pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The Today layout sheet: the mode, and per mode which optional modules
// show and in which order. Every change is saved at once.
AppSheet {
    id: sheet
    title: sheet.editor.title
    required property TodayPageModel model
    readonly property todayLayoutEditor editor: model.editor
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 24 : 520)
    height: Math.min(implicitHeight, sheet.roomHeight)
    // The sides' margins belong to the rows, so the scroll bar runs in the
    // right margin rather than over the arrows and Close.
    topPadding: 24
    bottomPadding: 24
    leftPadding: 0
    rightPadding: 0
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: model.editorOpen
    onWantedChanged: {
        if (wanted)
            sheet.open()
        else
            sheet.close()
    }
    onClosed: sheet.model.closeEditor()

    contentItem: TodayLayoutEditorContent { model: sheet.model }
}
