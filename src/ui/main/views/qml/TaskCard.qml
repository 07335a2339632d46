pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One task: course and badge, title, deadline, what the sources say beyond
// it, notes, the completion choices with their state and sources, and the
// footer with the source, task details and the Canvas link. Every text is
// worded by the model; document texts stay plain text.
Surface {
    id: card
    required property TaskCardListModel cards
    required property int index
    required property string title
    required property string courseCode
    required property string badge
    required property string badgeTone
    required property string deadline
    required property string deadlineTone
    required property string focusNote
    required property var facts
    required property string applicabilityBadge
    required property string suggestionHeading
    required property string suggestionNote
    required property string priorityReason
    required property string requirementChanged
    required property string conflictNote
    required property string externalVerification
    required property completionControls controls
    // What the card's buttons act on, said after each label to screen
    // readers: every card offers "Ignore" and "Task details".
    readonly property string target: title + " · " + courseCode
    required property string stateSourcesTitle
    required property var stateSourcesLines
    required property string localOnlyNote
    required property string sourceLabel
    required property string detailsButton
    required property string viewTaskButton
    required property bool compact
    required property string identity
    required property string completionIdentity
    objectName: "taskCard-" + (completionIdentity !== "" ? completionIdentity : identity)
    // A card on screen in a Today section reports a Today page open.
    onVisibleChanged: card.visible ? card.cards.cardAppeared(card.identity) : card.cards.cardDisappeared(card.identity)
    Component.onCompleted: if (card.visible) card.cards.cardAppeared(card.identity)
    spacing: compact ? 9 : 12

    SystemPalette { id: palette }

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "taskCourseCode"
            // Whole, cut with an ellipsis only where the badge leaves no room.
            Layout.fillWidth: true
            text: card.courseCode
            Accessible.name: card.courseCode
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            color: palette.placeholderText
        }
        Badge { text: card.badge; tone: card.badgeTone }
    }
    NoteLabel { text: card.focusNote; font.pixelSize: Theme.smallSize }
    Label {
        Layout.fillWidth: true
        text: card.title
        textFormat: Text.PlainText
        font.pixelSize: card.compact ? Theme.emphasisSize : Theme.itemTitleSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    NoteLabel { text: card.deadline; tone: card.deadlineTone }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 5
        visible: card.facts.length > 0
        Repeater {
            model: card.facts
            delegate: NoteLabel { required property string modelData; text: modelData }
        }
    }
    Badge { text: card.applicabilityBadge; tone: "orange" }
    NoteLabel { text: card.suggestionHeading; tone: "primary"; font.weight: Font.Medium }
    NoteLabel { text: card.suggestionNote }
    NoteLabel { text: card.priorityReason }
    NoteLabel { text: card.requirementChanged; tone: "orange" }
    NoteLabel { text: card.conflictNote; tone: "orange" }
    NoteLabel { text: card.externalVerification }
    CompletionControls {
        Layout.fillWidth: true
        model: card.controls
        target: card.target
        onActionChosen: action => card.cards.applyAction(card.index, action)
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: card.stateSourcesTitle
        Repeater {
            model: card.stateSourcesLines
            delegate: NoteLabel { required property string modelData; text: modelData; tone: "primary" }
        }
        NoteLabel { text: card.localOnlyNote }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: card.sourceLabel
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: palette.placeholderText
            elide: Text.ElideRight
        }
        LinkButton {
            objectName: "taskDetailsButton"
            text: card.detailsButton
            target: card.target
            onClicked: card.cards.openDetails(card.index)
        }
        LinkButton {
            objectName: "viewTaskButton"
            text: card.viewTaskButton
            target: card.target
            font.weight: Font.Medium
            onClicked: card.cards.openTask(card.index)
        }
    }
    // No browser opened this card's Canvas link: the list's one note, here.
    UnopenedLinkNote {
        note: card.cards.unopenedLinkPlace === String(card.index) ? card.cards.unopenedLinkNote : ""
        address: card.cards.unopenedLinkAddress
        copyLabel: card.cards.copyAddressLabel
        onCopyClicked: card.cards.copyUnopenedLinkAddress()
    }
}
