pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The task detail sheet over the main view: open while the store has a
// selected task, dismissed by clearing it. Its content is built afresh at
// each opening, so every group starts collapsed.
AppSheet {
    id: sheet
    title: sheet.model.content.heading
    required property TaskDetailModel model
    required property CompletionSnackbarModel snackbar
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(570, parent ? parent.width - 24 : 570)
    // As tall as the task's details, up to 580 points; longer ones scroll.
    height: Math.min(580, sheet.roomHeight, Math.max(body.implicitHeight, 120))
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

    // The sheet's one scroll area; its bar shows only when the details
    // are longer than the sheet, inside the rounded corners.
    ScrollView {
        id: scroll
        objectName: "taskDetailSheet"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: body.implicitHeight
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical: SheetScrollBar { parent: scroll; inset: Theme.cardRadius }

        Column {
            id: body
            width: scroll.availableWidth
            padding: 24
            Repeater {
                model: sheet.opened || sheet.visible ? 1 : 0
                delegate: TaskDetailContent {
                    width: body.width - 48
                    model: sheet.model
                }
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
