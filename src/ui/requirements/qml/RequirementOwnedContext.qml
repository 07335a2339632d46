pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// A source passage the candidate owns: its lines in one frame, then the
// official link and check time.
Rectangle {
    id: frame
    required property RequirementSectionViewModel sectionModel
    required property requirementOwnedContext modelData
    Layout.fillWidth: true
    implicitHeight: lines.implicitHeight + 24
    radius: 10
    color: Theme.background

    ColumnLayout {
        id: lines
        x: 12
        y: 12
        width: frame.width - 24
        spacing: 5
        Repeater {
            model: frame.modelData.lines
            delegate: RequirementQuoteText {
                required property string modelData
                text: modelData
            }
        }
        RequirementLinkLine {
            linkName: "requirement-owned-context-link"
            sectionModel: frame.sectionModel
            linkIndex: frame.modelData.linkIndex
            text: frame.modelData.linkTitle
        }
        RequirementNoteLine {
            visible: frame.modelData.linkIndex >= 0 && text !== ""
            text: frame.modelData.checkTime
            font.pixelSize: Theme.smallSize
        }
    }
}
