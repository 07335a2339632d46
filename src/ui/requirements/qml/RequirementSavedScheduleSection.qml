pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The saved source schedule apart from the candidates: every dated row as
// the source wrote it, credit windows, conflicts named rather than
// resolved, identity links and gaps.
ColumnLayout {
    id: section
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.scheduleShown
    spacing: 12

    RequirementNoteLine {
        objectName: "saved-schedule-title"
        text: section.parts.scheduleTitle
        tone: "primary"
        font.pixelSize: Theme.sheetTitleSize
        font.bold: true
    }
    RequirementNoteLine { text: section.parts.scheduleNote; font.pixelSize: Theme.smallSize }
    Repeater {
        model: section.parts.scheduleEntries
        delegate: RequirementScheduleEntryCard { sectionModel: section.sectionModel }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.scheduleMore
    }
    Repeater {
        model: section.parts.creditWindows
        delegate: RequirementQuoteText {
            required property string modelData
            text: modelData
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.creditWindowsMore
    }
    Repeater {
        model: section.parts.alternatives
        delegate: RequirementNoteLine {
            required property string modelData
            text: modelData
            tone: "orange"
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.alternativesMore
    }
    Repeater {
        model: section.parts.identityLinks
        delegate: RequirementNoteLine {
            required property string modelData
            text: modelData
            font.pixelSize: Theme.smallSize
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.identityLinksMore
    }
    RequirementNoteLine {
        text: section.parts.scheduleGapsNote
        tone: "orange"
        font.pixelSize: Theme.smallSize
    }
}
