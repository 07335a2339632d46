pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Requirements

// One line of the assessment metadata panel: selectable quoted text, a
// note, or a link titled by the text.
ColumnLayout {
    id: line
    required property RequirementSectionViewModel sectionModel
    required property requirementMetadataLine modelData
    readonly property bool isLink: modelData.linkIndex >= 0
    Layout.fillWidth: true
    spacing: 0

    RequirementQuoteText {
        visible: !line.isLink && line.modelData.selectable && text !== ""
        text: line.modelData.text
        tone: line.modelData.tone
        font.pixelSize: line.modelData.pointSize
        font.bold: line.modelData.strong
    }
    RequirementNoteLine {
        visible: !line.isLink && !line.modelData.selectable && text !== ""
        text: line.modelData.text
        tone: line.modelData.tone
        font.pixelSize: line.modelData.pointSize
        font.bold: line.modelData.strong
    }
    RequirementLinkLine {
        linkName: "assessment-metadata-link"
        sectionModel: line.sectionModel
        linkIndex: line.modelData.linkIndex
        text: line.isLink ? line.modelData.text : ""
    }
}
