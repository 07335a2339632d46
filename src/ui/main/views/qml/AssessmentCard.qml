pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One assessment: course, title, time and place, the last verified
// arrangement, grading facts and warnings, instructions, scope and source.
// A place, scope or weight the sources do not give is said to be missing.
Surface {
    id: card
    objectName: "assessmentCard"
    required property AssessmentListModel cards
    required property int index
    required property string courseCode
    required property string needsReviewBadge
    required property string title
    required property string time
    required property string location
    required property string address
    required property string historicalHeading
    required property string historicalTime
    required property string historicalLocation
    required property string historicalNote
    required property string pointsBadge
    required property string gradingBadge
    required property string daysLeft
    required property string daysLeftTone
    required property string courseWeight
    required property string gradingGroup
    required property string courseWeightMissing
    required property string omittedFromTotal
    required property string confirmationReasons
    required property string conflictWarning
    required property string syllabusLink
    required property var instructions
    required property string scopeTitle
    required property string scopeConflict
    required property string scope
    required property var scopeEvidence
    required property string source
    required property string sourceLink
    // What the card's links act on, said after each link to screen readers:
    // every assessment offers "View details".
    readonly property string target: title + " · " + courseCode
    spacing: 11

    SystemPalette { id: palette }
    // The list's one offer for a link no browser opened; each link's note
    // below shows it only when it was that link.
    UnopenedLinkOffer {
        id: unopened
        place: card.cards.unopenedLinkPlace
        note: card.cards.unopenedLinkNote
        address: card.cards.unopenedLinkAddress
        copyLabel: card.cards.copyAddressLabel
        onCopyRequested: card.cards.copyUnopenedLinkAddress()
    }

    RowLayout {
        Layout.fillWidth: true
        NoteLabel { text: card.courseCode; font.weight: Font.DemiBold }
        Badge { text: card.needsReviewBadge; tone: "orange" }
    }
    Label {
        Layout.fillWidth: true
        text: card.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        visible: card.time !== ""
        spacing: 6
        AppIcon { Layout.alignment: Qt.AlignTop; name: "x-office-calendar-symbolic"; color: Theme.ink }
        NoteLabel { text: card.time; tone: "primary" }
    }
    NoteLabel { text: "◎ " + card.location }
    NoteLabel { text: card.address }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        visible: card.historicalHeading !== ""
        NoteLabel { text: card.historicalHeading; tone: "orange"; font.weight: Font.Medium }
        NoteLabel { text: card.historicalTime; tone: "primary" }
        NoteLabel { text: card.historicalLocation; tone: "primary" }
        NoteLabel { text: card.historicalNote; font.pixelSize: Theme.smallSize }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 10
        visible: card.pointsBadge !== "" || card.gradingBadge !== "" || card.daysLeft !== ""
        Badge { text: card.pointsBadge; tone: "secondary" }
        Badge { text: card.gradingBadge; tone: "secondary" }
        Badge { text: card.daysLeft; tone: card.daysLeftTone }
    }
    NoteLabel { text: card.courseWeight; tone: "primary" }
    NoteLabel { text: card.gradingGroup }
    NoteLabel { text: card.courseWeightMissing }
    NoteLabel { text: card.omittedFromTotal }
    NoteLabel { text: card.confirmationReasons; tone: "orange" }
    NoteLabel { text: card.conflictWarning; tone: "orange" }
    LinkButton {
        objectName: "assessmentSyllabusLink"
        text: card.syllabusLink
        target: card.target
        onClicked: card.cards.openSyllabus(card.index)
    }
    UnopenedLinkNote { offer: unopened; place: card.index + "-syllabus" }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: palette.mid; opacity: 0.5 }
    InstructionBlocks {
        Layout.fillWidth: true
        model: card.instructions
        offer: unopened
        placePrefix: card.index + "-instruction-"
        onLinkChosen: index => card.cards.openInstruction(card.index, index)
    }
    NoteLabel { text: card.scopeTitle; tone: "primary"; font.weight: Font.DemiBold }
    NoteLabel { text: card.scopeConflict; tone: "orange" }
    TextEdit {
        Layout.fillWidth: true
        text: card.scope
        textFormat: TextEdit.PlainText
        readOnly: true
        // Read as the text it shows: Qt Quick leaves a text edit without
        // Accessible properties out of the accessibility tree.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.pixelSize: Theme.bodySize
        color: palette.placeholderText
    }
    Repeater {
        model: card.scopeEvidence
        delegate: ColumnLayout {
            id: evidence
            required property assessmentEvidenceLink modelData
            required property int index
            Layout.fillWidth: true
            spacing: 6
            LinkButton {
                objectName: "assessmentEvidenceLink"
                text: evidence.modelData.label
                target: card.target
                tone: evidence.modelData.linked ? "accent" : "secondary"
                enabled: evidence.modelData.linked
                onClicked: card.cards.openScopeEvidence(card.index, evidence.index)
            }
            UnopenedLinkNote { offer: unopened; place: card.index + "-evidence-" + evidence.index }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        NoteLabel { text: card.source }
        LinkButton {
            objectName: "assessmentSourceLink"
            text: card.sourceLink
            target: card.target
            onClicked: card.cards.openSource(card.index)
        }
    }
    UnopenedLinkNote { offer: unopened; place: card.index + "-source" }
}
