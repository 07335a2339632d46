pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The requirement section: the summary card with the entry button, the
// heading the entry button scrolls to, the note under it, the notices when
// there is nothing to show or sources are missing, the course rule
// contexts, saved source associations and candidate cards, the coverage of
// the course's sources, the saved schedule, course source documents, saved
// reviews and platform observations.
ColumnLayout {
    id: section
    required property RequirementSectionViewModel model
    readonly property requirementSection texts: model.section
    // The heading, for the host that scrolls it to the top.
    readonly property Item heading: headingLabel
    // Views the host places inside the summary card.
    default property alias extraView: summary.extraView
    signal openRequested()
    spacing: 18

    RequirementSummaryCard {
        id: summary
        Layout.fillWidth: true
        sectionModel: section.model
        section: section.texts
        onOpenRequested: section.openRequested()
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Label {
            id: headingLabel
            objectName: "requirement-candidates"
            Layout.fillWidth: true
            text: section.texts.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.ink
            font.pixelSize: Theme.sheetTitleSize
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RequirementNoteLine { text: section.texts.headingNote }
    }
    RequirementRuleContextSection {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    RequirementSourceAssociationView {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    RequirementSavedRelationView {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    Repeater {
        model: section.texts.parts.cards
        delegate: RequirementDisplayCard { sectionModel: section.model }
    }
    RequirementShowMore {
        sectionModel: section.model
        value: section.texts.parts.cardsMore
    }
    RequirementNoteLine {
        objectName: "requirement-empty-state"
        text: section.texts.emptyStateText
        font.pixelSize: Theme.headingSize
    }
    RequirementNoteLine { objectName: "requirement-gap-notice"; text: section.texts.gapNotice }
    RequirementLinkedCoverageSection {
        Layout.fillWidth: true
        visible: section.texts.coverage.linkedShown
        sectionModel: section.model
        coverage: section.texts.coverage
    }
    RequirementCoverageSection {
        Layout.fillWidth: true
        visible: section.texts.coverage.courseShown
        sectionModel: section.model
        coverage: section.texts.coverage
    }
    RequirementSavedScheduleSection {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    RequirementCourseSourceSection {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    RequirementSavedReviewsSection {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
    RequirementObservationsSection {
        Layout.fillWidth: true
        sectionModel: section.model
        parts: section.texts.parts
    }
}
