pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// A source aspect panel: what its sources say beside the requirement above
// it (or a source event not yet tied to an assignment), with the note that
// its fields belong to their own texts and are no further task, its grading
// aspects, the aspect navigation and, behind one disclosure, each member's
// fields and quotes.
Rectangle {
    id: panel
    required property RequirementSectionViewModel sectionModel
    required property requirementSourcePanel modelData
    objectName: "occurrence-source-aspect-panel"
    Layout.fillWidth: true
    implicitHeight: rows.implicitHeight + 24
    radius: 8
    color: Theme.background
    clip: true

    ColumnLayout {
        id: rows
        x: 12
        y: 12
        width: panel.width - 24
        spacing: 8

        RequirementNoteLine {
            objectName: "source-aspect-panel-title"
            text: panel.modelData.title
            tone: "primary"
            font.pixelSize: Theme.headingSize
            font.bold: true
        }
        RequirementNoteLine { text: panel.modelData.note; font.pixelSize: Theme.smallSize }
        Repeater {
            model: panel.modelData.gradingAspects
            delegate: RequirementGradingSource { sectionModel: panel.sectionModel }
        }
        RequirementShowMore {
            sectionModel: panel.sectionModel
            value: panel.modelData.gradingAspectsMore
        }
        RequirementPanelNavigation {
            Layout.fillWidth: true
            sectionModel: panel.sectionModel
            value: panel.modelData.navigation
        }
        RequirementSourceDisclosure {
            id: members
            Layout.fillWidth: true
            sectionModel: panel.sectionModel
            title: panel.modelData.disclosureTitle
            context: panel.modelData.disclosureContext
            identifier: panel.modelData.disclosureIdentifier
            stateKey: panel.modelData.stateKey
            firstExpanded: panel.modelData.initiallyExpanded
            Repeater {
                model: members.expanded ? panel.modelData.members : []
                delegate: RequirementSourcePanelMember { sectionModel: panel.sectionModel }
            }
            RequirementShowMore {
                visible: members.expanded && text !== ""
                sectionModel: panel.sectionModel
                value: panel.modelData.membersMore
            }
        }
    }
}
