pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// Our own "open" sheet, for a desktop without the portal's dialog: the
// folder and what is in it, the file name (a path typed there is honoured),
// Open and Cancel. The chooser holds the logic and the listing, which keeps
// file names that are not UTF-8.
AppSheet {
    id: sheet
    title: sheet.panel.title
    required property FileChooserDialog panel
    objectName: "openFileSheetPopup"
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, parent ? parent.width - 24 : 560)
    height: Math.min(460, sheet.roomHeight)
    padding: 20
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: sheet.panel.open
    onWantedChanged: wanted ? sheet.open() : sheet.close()
    onOpened: nameField.forceActiveFocus(Qt.PopupFocusReason)
    // A plain window hands the focus to nothing when a sheet closes: give
    // it back to the control that opened the sheet.
    property Item opener: null
    onAboutToShow: sheet.opener = sheet.parent ? sheet.parent.Window.activeFocusItem : null
    // Escape, or the chooser answered by another way.
    onClosed: {
        sheet.panel.cancel()
        if (sheet.opener)
            sheet.opener.forceActiveFocus(Qt.PopupFocusReason)
        sheet.opener = null
    }

    SystemPalette { id: palette }

    ColumnLayout {
        objectName: "openFileSheet"
        anchors.fill: parent
        spacing: 10

        // Left by Cancel or by choosing, as the row below offers.
        SheetHeader {
            objectName: "openFileTitle"
            title: sheet.panel.title
        }
        Label {
            objectName: "openFileMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.panel.message
            textFormat: Text.PlainText
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: sheet.panel.folderLabel
                textFormat: Text.PlainText
            }
            Label {
                objectName: "openFileFolder"
                Layout.fillWidth: true
                text: sheet.panel.folder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
            }
            AppButton {
                objectName: "openFileUp"
                text: sheet.panel.upLabel
                enabled: sheet.panel.canGoUp
                onClicked: sheet.panel.goUp()
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1
            ListView {
                id: contents
                objectName: "openFileContents"
                anchors.fill: parent
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: sheet.panel.folderContentsLabel
                ScrollBar.vertical: ScrollBar {}
                model: sheet.panel.entries
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string name
                    required property bool folder
                    objectName: "openFileEntry-" + entry.name
                    width: ListView.view.width
                    text: entry.folder ? entry.name + "/" : entry.name
                    highlighted: ListView.isCurrentItem && contents.activeFocus
                    Accessible.name: entry.text
                    // A click lends a file's name and enters a folder; a
                    // double click or Return opens the file.
                    Accessible.onPressAction: entry.clicked()
                    onClicked: {
                        contents.currentIndex = entry.index
                        if (entry.folder)
                            sheet.panel.activateEntry(entry.index)
                        else
                            sheet.panel.selectEntry(entry.index)
                    }
                    onDoubleClicked: sheet.panel.activateEntry(entry.index)
                    // A folder opened by a double click's first press puts
                    // its own rows under the pointer: the second press
                    // opens none of them.
                    ArrivalGuard { anchors.fill: parent; subject: entry.Accessible.name }
                }
                // The keyboard moves through the rows; the current one is
                // the file the name field names.
                onCurrentIndexChanged: if (activeFocus) sheet.panel.selectEntry(currentIndex)
                Keys.onReturnPressed: sheet.panel.activateEntry(currentIndex)
                Keys.onEnterPressed: sheet.panel.activateEntry(currentIndex)
            }
            // The list itself shows that it has the keyboard, rows or none.
            FocusRing { shown: contents.activeFocus; gap: -2; controlRadius: 0 }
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
                objectName: "openFileName"
                Layout.fillWidth: true
                Accessible.name: sheet.panel.fileNameLabel
                // A screen reader hears why the name opened nothing, with
                // the name, where the keyboard stays to correct it.
                Accessible.description: sheet.panel.problem
                text: sheet.panel.fileName
                selectByMouse: true
                onTextEdited: sheet.panel.fileName = nameField.text
                onAccepted: sheet.panel.openTyped()
            }
        }
        NoteLabel {
            objectName: "openFileProblem"
            text: sheet.panel.problem
            tone: "orange"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "openFileCancel"
                text: sheet.panel.cancelLabel
                onClicked: sheet.panel.cancel()
            }
            AppButton {
                objectName: "openFileOpen"
                text: sheet.panel.openLabel
                highlighted: true
                enabled: sheet.panel.canOpen
                onClicked: sheet.panel.openTyped()
            }
        }
    }
}
