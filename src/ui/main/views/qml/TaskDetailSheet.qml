pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The task detail sheet over the main view: open while the store has a
// selected task, dismissed by clearing it. Its content is built afresh at
// each opening, so every group starts collapsed.
Popup {
    id: sheet
    required property TaskDetailModel model
    required property CompletionSnackbarModel snackbar
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(570, parent ? parent.width - 24 : 570)
    height: Math.min(580, parent ? parent.height - 24 : 580)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    // Dim the page behind the sheet so it reads as a sheet, not a card.
    Overlay.modal: Rectangle { color: Theme.modalDim }

    // Follows the store's selection; a new selection while open keeps the
    // sheet up with the new task.
    readonly property bool wanted: model.open
    onWantedChanged: {
        if (wanted)
            sheet.open()
        else
            sheet.close()
    }
    onClosed: {
        if (sheet.model.open)
            sheet.model.close()
    }

    SystemPalette { id: palette }

    background: Rectangle {
        radius: 12
        color: palette.window
        border.color: palette.mid
    }

    ScrollView {
        id: scroll
        objectName: "taskDetailSheet"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        Repeater {
            model: sheet.opened || sheet.visible ? 1 : 0
            delegate: TaskDetailContent {
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                model: sheet.model
            }
        }
    }
    CompletionSnackbar {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 20
        width: Math.min(implicitWidth, parent.width - 40)
        model: sheet.snackbar
    }
}
