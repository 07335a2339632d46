pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The class session detail sheet over the main view: open while the store
// has a selected session, dismissed (Done or Escape) by clearing it.
AppSheet {
    id: sheet
    title: sheet.model.title
    required property ClassSessionSheetModel model
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(590, parent ? parent.width - 24 : 590)
    height: Math.min(650, sheet.roomHeight)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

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

    ColumnLayout {
        objectName: "classSessionSheet"
        anchors.fill: parent
        spacing: 0

        SheetHeader {
            Layout.margins: 22
            title: sheet.model.title
            helpText: sheet.model.helpLabel
            helpName: "classSessionHelpButton"
            closeText: sheet.model.doneLabel
            closeName: "classSessionDoneButton"
            onHelpRequested: sheet.model.showHelp()
            onCloseRequested: sheet.close()
        }
        Divider { Layout.fillWidth: true; padding: 0 }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical: SheetScrollBar { parent: scroll; inset: Theme.cardRadius }

            ColumnLayout {
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                spacing: 18
                Repeater {
                    model: sheet.model.rows
                    delegate: ClassSessionRow {
                        required property int index
                        Layout.fillWidth: true
                        unopenedNote: sheet.model.unopenedLinkPlace === String(index) ? sheet.model.unopenedLinkNote : ""
                        unopenedAddress: sheet.model.unopenedLinkAddress
                        copyAddressLabel: sheet.model.copyAddressLabel
                        onLinkChosen: url => sheet.model.openLink(index, url)
                        onCopyAddressRequested: sheet.model.copyUnopenedLinkAddress()
                    }
                }
                Item { implicitHeight: 6 }
            }
        }
    }
}
