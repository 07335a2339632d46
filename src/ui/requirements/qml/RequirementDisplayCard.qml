pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Requirements

// One card of the relation part under its identity "candidate-<group id>":
// a related group card for several candidates, a candidate card for one.
// Only the card in use is created.
ColumnLayout {
    id: slot
    required property RequirementSectionViewModel sectionModel
    required property requirementDisplayCard modelData
    objectName: modelData.identity
    Layout.fillWidth: true
    spacing: 0

    Repeater {
        model: slot.modelData.relatedGroup ? 1 : 0
        delegate: RequirementRelatedGroupCard {
            Layout.fillWidth: true
            sectionModel: slot.sectionModel
            group: slot.modelData.group
        }
    }
    Repeater {
        model: slot.modelData.relatedGroup ? 0 : 1
        delegate: RequirementCandidateCard {
            Layout.fillWidth: true
            sectionModel: slot.sectionModel
            card: slot.modelData.candidate
        }
    }
}
