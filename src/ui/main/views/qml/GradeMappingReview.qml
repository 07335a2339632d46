pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The sheet in which the student confirms a grading category for each item
// the engine could not classify. Open while the course grades hold a
// review; nothing is saved until "Confirm and recalculate" succeeds.
AppSheet {
    id: sheet
    title: sheet.content.title
    property GradeMappingReviewModel review: null
    // A map with open keys, read untyped.
    readonly property gradeMappingContent content: review ? review.content : closed
    // What a closed sheet shows: nothing.
    property gradeMappingContent closed
    property gradeMappingCard noCard
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(610, parent ? parent.width - 24 : 610)
    height: Math.min(560, sheet.roomHeight)
    padding: 24
    closePolicy: sheet.content.notNowEnabled ? Popup.CloseOnEscape : Popup.NoAutoClose
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: review !== null
    onWantedChanged: wanted ? sheet.open() : sheet.close()
    Component.onCompleted: if (wanted) sheet.open()
    onClosed: if (sheet.review) sheet.review.dismiss()

    ColumnLayout {
        objectName: "gradeMappingReview"
        anchors.fill: parent
        spacing: 12

        // The sheet's one offer for a card's link no browser opened.
        UnopenedLinkOffer {
            id: unopened
            place: sheet.review ? sheet.review.unopenedLinkPlace : ""
            note: sheet.review ? sheet.review.unopenedLinkNote : ""
            address: sheet.review ? sheet.review.unopenedLinkAddress : ""
            copyLabel: sheet.review ? sheet.review.copyAddressLabel : ""
            onCopyRequested: if (sheet.review) sheet.review.copyUnopenedLinkAddress()
        }

        // Left by "Not now" or the confirmation, as the row below offers.
        SheetHeader { title: sheet.content.title }
        NoteLabel { text: sheet.content.explanation }
        NoteLabel { objectName: "gradeMappingCountLine"; text: sheet.content.countLine }
        ScrollView {
            id: mappingScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: SheetScrollBar { parent: mappingScroll }
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 16
                // A count, not the list: the cards stay in place while a
                // pick changes the content, so a picker keeps the focus.
                Repeater {
                    model: sheet.content.cards.length
                    delegate: Surface {
                        id: card
                        required property int index
                        readonly property gradeMappingCard modelData: index < sheet.content.cards.length
                            ? sheet.content.cards[index] : sheet.noCard
                        objectName: "gradeMappingCard-" + index
                        Layout.fillWidth: true
                        spacing: 6
                        NoteLabel { text: card.modelData.title; tone: "primary"; font.weight: Font.DemiBold }
                        NoteLabel { text: card.modelData.groupLine }
                        NoteLabel { text: card.modelData.reason }
                        DraftPicker {
                            objectName: "gradeMappingPicker-" + card.index
                            Layout.fillWidth: true
                            label: card.modelData.pickerLabel
                            target: card.modelData.title
                            options: card.modelData.options
                            selected: card.modelData.selected
                            onPicked: option => sheet.review.choose(card.index, option)
                        }
                        GradeSourceLink {
                            link: card.modelData.link
                            place: String(card.index)
                            offer: unopened
                            target: card.modelData.title
                            onOpenLink: url => sheet.review.openLink(card.index, url)
                        }
                    }
                }
            }
        }
        NoteLabel {
            objectName: "gradeMappingError"
            text: sheet.content.error
            tone: "orange"
        }
        RowLayout {
            Layout.fillWidth: true
            FusionButton {
                objectName: "gradeMappingNotNow"
                text: sheet.content.notNow
                enabled: sheet.content.notNowEnabled
                onClicked: sheet.review.dismiss()
            }
            Item { Layout.fillWidth: true }
            FusionButton {
                objectName: "gradeMappingConfirm"
                primary: true
                text: sheet.content.confirm
                enabled: sheet.content.confirmEnabled
                onClicked: sheet.review.confirm()
            }
        }
    }
}
