pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Requirements

// An evidence excerpt as its source words it, selectable, at the size where
// it stands (an empty line when the record has none), and under it the
// link to an official address only.
ColumnLayout {
    id: row
    required property RequirementSectionViewModel sectionModel
    required property requirementSourceExcerpt modelData
    // Tells the links of the different places apart.
    property string linkName: "source-excerpt-link"
    Layout.fillWidth: true
    spacing: 2

    RequirementQuoteText {
        visible: true
        text: row.modelData.excerpt
        font.pixelSize: row.modelData.pointSize
    }
    RequirementLinkLine {
        linkName: row.linkName
        sectionModel: row.sectionModel
        linkIndex: row.modelData.linkIndex
        text: row.modelData.linkTitle
    }
}
