pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// A validated saved relation display in its two lanes: each group of
// several members shows their summaries and, behind one disclosure, their
// own cards; a group of one shows that member's card.
ColumnLayout {
    id: view
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.relationLanes.length > 0
    spacing: 16

    Repeater {
        model: view.parts.relationLanes
        delegate: ColumnLayout {
            id: lane
            required property requirementRelationLane modelData
            Layout.fillWidth: true
            spacing: 12
            RequirementNoteLine {
                text: lane.modelData.heading
                tone: "primary"
                font.pixelSize: Theme.emphasisSize
                font.weight: Font.DemiBold
            }
            Repeater {
                model: lane.modelData.groups
                delegate: RequirementSavedRelationGroup { sectionModel: view.sectionModel }
            }
            RequirementShowMore {
                sectionModel: view.sectionModel
                value: lane.modelData.more
            }
        }
    }
    // The pairs of records a review linked as aspects of one course object,
    // each keeping its own attribution.
    RequirementPanelNavigation {
        Layout.fillWidth: true
        visible: view.parts.navigationShown
        sectionModel: view.sectionModel
        value: view.parts.navigation
    }
}
