pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The timetable review sheet over the Schedule page: open while the store
// reviews a timetable; nothing is saved until "Confirm schedule" succeeds.
Popup {
    id: sheet
    required property ScheduleReviewModel model
    // A map with open keys, read untyped.
    readonly property scheduleReviewTexts texts: model.texts
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(630, parent ? parent.width - 24 : 630)
    height: Math.min(650, parent ? parent.height - 24 : 650)
    padding: 24
    // Escape cancels like the Cancel button; not while the engine answers.
    closePolicy: sheet.model.exchangeRunning ? Popup.NoAutoClose : Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: model.open
    onWantedChanged: wanted ? sheet.open() : sheet.close()
    Component.onCompleted: if (wanted) sheet.open()
    onClosed: if (sheet.model.open) sheet.model.cancel()

    SystemPalette { id: palette }
    Tones { id: tones }

    background: Rectangle {
        radius: 12
        color: palette.window
        border.color: palette.mid
    }

    // The sheet's default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened && sheet.model.canConfirm
        onActivated: sheet.model.confirm()
    }

    ColumnLayout {
        objectName: "scheduleReviewContent"
        anchors.fill: parent
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: sheet.texts.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.displaySize
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: sheet.texts.instructions
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallSize
            color: palette.placeholderText
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "reviewMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.model.message
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallSize
            color: tones.color("orange")
            wrapMode: Text.Wrap
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            enabled: !sheet.model.exchangeRunning

            ColumnLayout {
                width: scroll.availableWidth - 14
                spacing: 14
                Repeater {
                    model: sheet.model.drafts
                    delegate: MeetingDraftCard {
                        objectName: "draftCard"
                        Layout.fillWidth: true
                        drafts: sheet.model.drafts
                        texts: sheet.texts
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            enabled: !sheet.model.exchangeRunning
            AppButton {
                objectName: "reviewAddEntryButton"
                text: sheet.texts.addEntry
                onClicked: sheet.model.addEntry()
            }
            AppButton {
                objectName: "reviewRecheckButton"
                text: sheet.texts.recheck
                onClicked: sheet.model.recheck()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "reviewBusy"
                visible: sheet.model.exchangeRunning
                running: visible
                Layout.preferredHeight: 24
                Layout.preferredWidth: 24
            }
            AppButton {
                objectName: "reviewCancelButton"
                text: sheet.texts.cancel
                onClicked: sheet.model.cancel()
            }
            AppButton {
                objectName: "reviewConfirmButton"
                text: sheet.texts.confirm
                highlighted: true
                enabled: sheet.model.canConfirm
                onClicked: sheet.model.confirm()
            }
        }
    }
}
