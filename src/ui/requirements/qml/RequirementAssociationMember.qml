pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One member of a saved source association: its name, state, dates as the
// source wrote them and its evidence excerpts.
Rectangle {
    id: panel
    required property RequirementSectionViewModel sectionModel
    required property requirementAssociationMember modelData
    Layout.fillWidth: true
    implicitHeight: lines.implicitHeight + 20
    radius: 8
    color: Theme.background

    ColumnLayout {
        id: lines
        x: 10
        y: 10
        width: panel.width - 20
        spacing: 4
        RequirementNoteLine { text: panel.modelData.nameLine; tone: "primary" }
        RequirementNoteLine { text: panel.modelData.headline }
        Repeater {
            model: panel.modelData.datedRows
            delegate: RequirementQuoteText {
                required property string modelData
                text: modelData
            }
        }
        RequirementShowMore {
            sectionModel: panel.sectionModel
            value: panel.modelData.datedRowsMore
        }
        Repeater {
            model: panel.modelData.evidence
            delegate: ColumnLayout {
                id: evidence
                required property requirementEvidenceExcerpt modelData
                Layout.fillWidth: true
                spacing: 2
                RequirementQuoteText { text: evidence.modelData.excerpt; font.pixelSize: Theme.smallSize }
                RequirementLinkLine {
                    linkName: "association-evidence-link"
                    sectionModel: panel.sectionModel
                    linkIndex: evidence.modelData.linkIndex
                    text: "这份记录的来源原文"
                }
            }
        }
        RequirementShowMore {
            sectionModel: panel.sectionModel
            value: panel.modelData.evidenceMore
        }
    }
}
