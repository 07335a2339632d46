pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Qt.labs.folderlistmodel
import Fernwhistle.Main

// Our own "save as" sheet, for a desktop without the portal's dialog: the
// folder and what is in it, the file name (a path typed there is honoured),
// Save and Cancel, and the question before an existing file is replaced.
// It shows in the window that asked; the panel holds the logic.
AppSheet {
    id: sheet
    title: sheet.panel.title
    required property SaveFilePanel panel
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, parent ? parent.width - 24 : 560)
    height: Math.min(460, sheet.roomHeight)
    padding: 20
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    // Only in the window that asked: its overlay is the sheet's parent.
    readonly property bool wanted: sheet.panel.open && sheet.panel.shownIn(sheet.parent)
    onWantedChanged: wanted ? sheet.open() : sheet.close()
    // The name without its suffix is selected, ready to be typed over.
    onOpened: {
        nameField.forceActiveFocus(Qt.PopupFocusReason)
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.text.length)
    }
    // A plain window hands the focus to nothing when a sheet closes: give
    // it back to the control that opened the sheet.
    property Item opener: null
    onAboutToShow: sheet.opener = sheet.parent ? sheet.parent.Window.activeFocusItem : null
    // Escape, or the panel answered by another way.
    onClosed: {
        sheet.panel.cancel()
        if (sheet.opener)
            sheet.opener.forceActiveFocus(Qt.PopupFocusReason)
        sheet.opener = null
    }

    ColumnLayout {
        objectName: "saveFileSheet"
        anchors.fill: parent
        spacing: 10

        // Left by Cancel or by choosing, as the row below offers.
        SheetHeader {
            objectName: "saveFileTitle"
            title: sheet.panel.title
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: sheet.panel.folderLabel
                textFormat: Text.PlainText
            }
            Label {
                objectName: "saveFileFolder"
                Layout.fillWidth: true
                text: sheet.panel.folder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
            }
            AppButton {
                objectName: "saveFileUp"
                text: sheet.panel.upLabel
                enabled: sheet.panel.canGoUp
                onClicked: sheet.panel.goUp()
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1
            // Made while the sheet shows, so the folder list reads only the
            // folder the panel names, never the working folder meanwhile.
            Item {
                id: holder
                anchors.fill: parent
                Repeater {
                    model: sheet.visible ? 1 : 0
                    delegate: ListView {
                        id: contents
                        objectName: "saveFileContents"
                        width: holder.width
                        height: holder.height
                        clip: true
                        activeFocusOnTab: true
                        keyNavigationEnabled: true
                        Accessible.role: Accessible.List
                        Accessible.name: sheet.panel.folderContentsLabel
                        ScrollBar.vertical: ScrollBar {}
                        model: FolderListModel {
                            folder: sheet.panel.folderUrl
                            nameFilters: sheet.panel.nameFilters
                            showDirsFirst: true
                            sortCaseSensitive: false
                        }
                        delegate: ItemDelegate {
                            id: entry
                            required property int index
                            required property string fileName
                            required property string filePath
                            required property bool fileIsDir
                            objectName: "saveFileEntry-" + entry.fileName
                            width: ListView.view.width
                            text: entry.fileIsDir ? entry.fileName + "/" : entry.fileName
                            highlighted: ListView.isCurrentItem && contents.activeFocus
                            Accessible.name: entry.text
                            Accessible.onPressAction: entry.clicked()
                            // A folder is entered; a file lends its name.
                            onClicked: {
                                contents.currentIndex = entry.index
                                if (entry.fileIsDir)
                                    sheet.panel.enterFolder(entry.filePath)
                                else
                                    sheet.panel.fileName = entry.fileName
                            }
                            Keys.onReturnPressed: entry.clicked()
                            Keys.onEnterPressed: entry.clicked()
                            // A folder entered by a double click's first press
                            // puts its own rows under the pointer, often in
                            // this same row with another name: the second
                            // press takes none of them.
                            ArrivalGuard { anchors.fill: parent; subject: entry.Accessible.name }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: sheet.panel.fileNameLabel
                textFormat: Text.PlainText
            }
            AppTextField {
                id: nameField
                objectName: "saveFileName"
                Layout.fillWidth: true
                Accessible.name: sheet.panel.fileNameLabel
                text: sheet.panel.fileName
                selectByMouse: true
                onTextEdited: sheet.panel.fileName = nameField.text
                onAccepted: sheet.panel.save()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: sheet.panel.replaceQuestion !== ""
            spacing: 8
            // The question takes the keyboard, as an alert would.
            onVisibleChanged: if (visible) replaceButton.forceActiveFocus(Qt.PopupFocusReason)
            NoteLabel {
                objectName: "saveFileReplaceQuestion"
                text: sheet.panel.replaceQuestion
                tone: "primary"
            }
            AppButton {
                id: replaceButton
                objectName: "saveFileReplace"
                text: sheet.panel.replaceLabel
                onClicked: sheet.panel.replaceExisting()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "saveFileCancel"
                text: sheet.panel.cancelLabel
                onClicked: sheet.panel.cancel()
            }
            AppButton {
                objectName: "saveFileSave"
                text: sheet.panel.saveLabel
                highlighted: true
                enabled: sheet.panel.canSave
                onClicked: sheet.panel.save()
            }
        }
    }
}
