pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The timetable review sheet over the Schedule page: open while the store
// reviews a timetable; nothing is saved until "Confirm schedule" succeeds.
AppSheet {
    id: sheet
    title: sheet.texts.title
    required property ScheduleReviewModel model
    // A map with open keys, read untyped.
    readonly property scheduleReviewTexts texts: model.texts
    modal: true
    focus: true
    // Over the whole window, as wide as it allows, not only the page's width.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(630, parent ? parent.width - 24 : 630)
    height: Math.min(650, sheet.roomHeight)
    // A window too low for the sheet's full height leaves the list too
    // short for an entry laid out in full: the sheet then keeps less room
    // round its content, and the entries are laid out compactly, so that
    // one is seen whole.
    readonly property bool shortSheet: sheet.height < 650
    padding: sheet.shortSheet ? 12 : 24
    // Escape cancels like the Cancel button; not while the engine answers.
    closePolicy: sheet.model.exchangeRunning ? Popup.NoAutoClose : Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: model.open
    onWantedChanged: wanted ? sheet.open() : sheet.close()
    Component.onCompleted: if (wanted) sheet.open()
    onClosed: if (sheet.model.open) sheet.model.cancel()

    // The row of the entry just added by hand: its card takes the keyboard
    // once the sheet is open, and is kept in view while its place settles.
    property int newEntry: -1
    Connections {
        target: sheet.model
        function onEntryAdded(row) {
            sheet.newEntry = row
            // The row may arrive before the sheet has opened or the list
            // has its rows and height: bring it in once they have settled.
            sheet.showLater(row)
        }
    }
    onOpened: sheet.newEntry >= 0 ? showNewEntry() : draftList.showIntro()
    onAboutToHide: sheet.newEntry = -1
    // The list builds only the cards in sight: bring the new one in, so
    // its card exists and can take the keyboard.
    function showNewEntry() {
        sheet.showRow(sheet.newEntry)
    }
    // A card asks while the list is still laying it out; moving the view
    // from inside that layout pulls cards from under it, so it waits.
    function reveal(card: MeetingDraftCard) {
        sheet.showLater(card.index)
    }
    function showLater(row: int) {
        showTimer.row = row
        showTimer.restart()
    }
    Timer {
        id: showTimer
        property int row: -1
        interval: 0
        onTriggered: sheet.showRow(row)
    }
    function showRow(row: int) {
        if (row >= 0 && row < draftList.count)
            draftList.positionViewAtIndex(row, ListView.Contain)
    }

    SystemPalette { id: palette }
    Tones { id: tones }

    // The sheet's default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened && sheet.model.canConfirm
        onActivated: sheet.model.confirm()
    }

    ColumnLayout {
        objectName: "scheduleReviewContent"
        anchors.fill: parent
        spacing: sheet.shortSheet ? 8 : 16

        // An engine may answer with thousands of meetings: one list view
        // that builds only the cards in sight, within the sheet's height.
        // The title, the instructions and the message scroll away with it,
        // so that in a low window the list has the room for a whole card.
        ListView {
            id: draftList
            objectName: "draftList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 14
            boundsBehavior: Flickable.StopAtBounds
            // Cards below the one being edited exist already, so Tab moves
            // on to the next card.
            cacheBuffer: Theme.boundedListHeight
            enabled: !sheet.model.exchangeRunning
            model: sheet.model.drafts
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            // The title, the instructions and the message stand in the
            // list's top margin, so they scroll away with the cards.
            topMargin: intro.height + spacing
            // The engine's answer to a press (a recheck, a refused
            // confirmation) stands there: it is brought back in view, as is
            // the intro when its height changes while in sight.
            readonly property string message: sheet.model.message
            onMessageChanged: if (message !== "") showIntro()
            onTopMarginChanged: if (contentY <= originY) showIntro()
            // The list's own positioning stops at the first card, short of
            // the intro in its margin.
            function showIntro() {
                contentY = originY - topMargin
            }
            // A new list of drafts starts at the intro too: the list's own
            // reset leaves its margin out of sight.
            Connections {
                target: draftList.model
                function onModelReset() { draftList.showIntro() }
            }
            ColumnLayout {
                id: intro
                objectName: "reviewIntro"
                parent: draftList.contentItem
                y: draftList.originY - height - draftList.spacing
                width: draftList.width - 14
                spacing: 16
                // Left by Cancel or the confirmation, as the row below offers.
                SheetHeader { title: sheet.texts.title }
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
            }
            delegate: MeetingDraftCard {
                id: draft
                objectName: "draftCard"
                isNew: sheet.opened && draft.index === sheet.newEntry
                compact: sheet.shortSheet
                onPlaced: sheet.reveal(draft)
                width: ListView.view.width - 14
                drafts: sheet.model.drafts
                texts: sheet.texts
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
