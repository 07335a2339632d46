pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Coverage of the bodies that saved course pages only link to: one card per
// link, behind a disclosure whose screen-reader name carries the count of
// links and unverified bodies.
Rectangle {
    id: card
    required property RequirementSectionViewModel sectionModel
    required property requirementCoverage coverage
    implicitHeight: disclosure.implicitHeight + 28
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.line

    RequirementSourceDisclosure {
        id: disclosure
        x: 14
        y: 14
        width: card.width - 28
        sectionModel: card.sectionModel
        title: card.coverage.linkedTitle
        context: card.coverage.linkedContext
        identifier: "course-linked-coverage-disclosure"

        Repeater {
            model: disclosure.expanded ? card.coverage.linkedGroups : []
            delegate: Rectangle {
                id: group
                required property requirementLinkedGroup modelData
                Layout.fillWidth: true
                implicitHeight: lines.implicitHeight + 20
                radius: 8
                color: Theme.background
                ColumnLayout {
                    id: lines
                    x: 10
                    y: 10
                    width: group.width - 20
                    spacing: 6
                    RequirementNoteLine {
                        text: group.modelData.heading
                        tone: "primary"
                        font.bold: true
                    }
                    RequirementQuoteText { text: group.modelData.address; font.pixelSize: Theme.smallSize }
                    Repeater {
                        model: group.modelData.records
                        delegate: ColumnLayout {
                            id: record
                            required property requirementLinkedRecord modelData
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            spacing: 3
                            Repeater {
                                model: record.modelData.lines
                                delegate: RequirementQuoteText {
                                    required property string modelData
                                    text: modelData
                                    font.pixelSize: Theme.smallSize
                                }
                            }
                        }
                    }
                    RequirementShowMore {
                        sectionModel: card.sectionModel
                        value: group.modelData.recordsMore
                    }
                }
            }
        }
        RequirementShowMore {
            visible: disclosure.expanded && text !== ""
            sectionModel: card.sectionModel
            value: card.coverage.linkedGroupsMore
        }
    }
}
