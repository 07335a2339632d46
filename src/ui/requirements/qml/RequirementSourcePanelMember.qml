pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One member of a source aspect panel: its name, its assessment metadata,
// the scope note every member carries, its dates and fields in the source's
// words, its evidence excerpts and its own source passages.
ColumnLayout {
    id: member
    required property RequirementSectionViewModel sectionModel
    required property requirementSourcePanelMember modelData
    objectName: modelData.identity
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6
    spacing: 4

    RequirementNoteLine {
        text: member.modelData.name
        tone: "primary"
        font.pixelSize: Theme.headingSize
        font.bold: true
    }
    RequirementMetadataPanel {
        Layout.fillWidth: true
        sectionModel: member.sectionModel
        metadata: member.modelData.metadata
    }
    RequirementNoteLine {
        objectName: "source-panel-scope-note"
        text: member.modelData.scopeNote
        font.pixelSize: Theme.smallSize
    }
    Repeater {
        model: member.modelData.periodRows
        delegate: RequirementQuoteText {
            required property string modelData
            text: modelData
            font.pixelSize: Theme.smallSize
        }
    }
    RequirementShowMore {
        sectionModel: member.sectionModel
        value: member.modelData.periodRowsMore
    }
    Repeater {
        model: member.modelData.datedRows
        delegate: RequirementQuoteText {
            required property string modelData
            text: modelData
        }
    }
    RequirementShowMore {
        sectionModel: member.sectionModel
        value: member.modelData.datedRowsMore
    }
    Repeater {
        model: member.modelData.fieldRows
        delegate: RequirementFieldRow { sectionModel: member.sectionModel }
    }
    RequirementShowMore {
        sectionModel: member.sectionModel
        value: member.modelData.fieldRowsMore
    }
    Repeater {
        model: member.modelData.evidence
        delegate: RequirementSourceExcerptRow {
            sectionModel: member.sectionModel
            linkName: "source-panel-link"
        }
    }
    RequirementShowMore {
        sectionModel: member.sectionModel
        value: member.modelData.evidenceMore
    }
    Repeater {
        model: member.modelData.ownedContexts
        delegate: RequirementOwnedContext { sectionModel: member.sectionModel }
    }
    RequirementShowMore {
        sectionModel: member.sectionModel
        value: member.modelData.ownedContextsMore
    }
}
