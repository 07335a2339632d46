pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// One course's coverage: its code and state, the summary, the surfaces and,
// only for an official address, the link to the course website.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementCourseCard modelData
    required property int index
    objectName: "course-coverage-" + modelData.id
    implicitHeight: rows.implicitHeight + 32
    radius: 12
    color: Theme.background

    ColumnLayout {
        id: rows
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            RequirementNoteLine {
                text: card.modelData.courseCode
                tone: "primary"
                font.pixelSize: Theme.emphasisSize
                font.weight: Font.DemiBold
            }
            RequirementNoteLine {
                Layout.fillWidth: false
                text: card.modelData.stateLabel
                tone: "orange"
                font.pixelSize: Theme.smallSize
            }
        }
        RequirementNoteLine { text: card.modelData.summary; tone: "primary" }
        RequirementNoteLine { text: card.modelData.surfacesLine; font.pixelSize: Theme.smallSize }
        LinkButton {
            objectName: "course-coverage-link-" + card.modelData.id
            visible: card.modelData.hasLink
            text: "查看课程官网"
            pixelSize: Theme.smallSize
            onClicked: card.sectionModel.openCourseCoverageLink(card.index)
        }
        UnopenedLinkNote {
            visible: card.sectionModel.unopenedLinkPlace === "course-" + card.index
            note: card.sectionModel.unopenedLinkNote
            address: card.sectionModel.unopenedLinkAddress
            copyLabel: card.sectionModel.copyAddressLabel
            onCopyClicked: card.sectionModel.copyUnopenedLinkAddress()
        }
    }
}
