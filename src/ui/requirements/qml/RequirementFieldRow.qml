pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One field evidence row: its quote line and, for an official address
// only, the link and the check time under it.
ColumnLayout {
    id: row
    required property RequirementSectionViewModel sectionModel
    required property requirementFieldRow modelData
    property int pixelSize: Theme.bodySize
    Layout.fillWidth: true
    spacing: 3

    RequirementQuoteText { text: row.modelData.quoteLine; font.pixelSize: row.pixelSize }
    RequirementLinkLine {
        linkName: "requirement-field-link"
        sectionModel: row.sectionModel
        linkIndex: row.modelData.linkIndex
        text: row.modelData.linkTitle
    }
    RequirementNoteLine {
        visible: row.modelData.linkIndex >= 0 && text !== ""
        text: row.modelData.checkTime
        font.pixelSize: Theme.smallSize
    }
}
