pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// What a candidate card's "查看依据" opens: the state explanation, open
// notes, one panel per official source quotation, and the saved metadata.
ColumnLayout {
    id: details
    required property RequirementSectionViewModel sectionModel
    required property requirementCandidateCard card
    spacing: 12

    RequirementNoteLine {
        objectName: "requirement-explanation"
        Layout.topMargin: 10
        text: details.card.explanation
    }
    RequirementNoteLine { text: details.card.pendingNote; tone: "orange" }
    RequirementNoteLine { text: details.card.applicabilityNote }
    Repeater {
        model: details.card.sourceNotes
        delegate: Rectangle {
            id: note
            required property requirementSourceNote modelData
            Layout.fillWidth: true
            implicitHeight: lines.implicitHeight + 28
            radius: 10
            color: Theme.background
            ColumnLayout {
                id: lines
                x: 14
                y: 14
                width: note.width - 28
                spacing: 9
                RequirementQuoteText { text: note.modelData.excerpt; font.pixelSize: Theme.headingSize }
                RequirementLinkLine {
                    linkName: "requirement-source-note-link"
                    sectionModel: details.sectionModel
                    linkIndex: note.modelData.linkIndex
                    text: note.modelData.sourceTitle
                    pixelSize: Theme.bodySize
                }
                RequirementNoteLine {
                    visible: note.modelData.linkIndex < 0
                    text: note.modelData.sourceTitle
                    tone: "primary"
                }
                RequirementNoteLine { text: note.modelData.checkTime; font.pixelSize: Theme.smallSize }
            }
        }
    }
    RequirementShowMore {
        sectionModel: details.sectionModel
        value: details.card.sourceNotesMore
    }
    RequirementNoteLine { text: details.card.noEvidenceNote }
    RequirementMetadataPanel {
        Layout.fillWidth: true
        sectionModel: details.sectionModel
        metadata: details.card.metadata
    }
}
