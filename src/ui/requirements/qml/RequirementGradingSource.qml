pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Requirements

// One grading aspect a saved review attached to a course object: the object
// and its stated category weight, the source's words for it (an empty line
// when there are none) and the link to an official address only.
ColumnLayout {
    id: aspect
    required property RequirementSectionViewModel sectionModel
    required property requirementQuotedSource modelData
    Layout.fillWidth: true
    spacing: 3

    RequirementNoteLine { text: aspect.modelData.line; tone: "primary" }
    RequirementQuoteText { visible: true; text: aspect.modelData.excerpt; tone: "secondary" }
    RequirementLinkLine {
        linkName: "grading-aspect-link"
        sectionModel: aspect.sectionModel
        linkIndex: aspect.modelData.linkIndex
        text: "来源原文"
    }
}
