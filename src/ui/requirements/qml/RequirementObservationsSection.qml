pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// Saved platform page observations: the page's own words and dates, where
// they came from, and the link to the platform page.
ColumnLayout {
    id: section
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.observationsHeading !== ""
    spacing: 12

    RequirementNoteLine {
        objectName: "source-observations"
        text: section.parts.observationsHeading
        tone: "primary"
        font.pixelSize: Theme.sheetTitleSize
        font.bold: true
    }
    RequirementNoteLine { text: section.parts.observationsNote }
    Repeater {
        model: section.parts.observations
        delegate: Rectangle {
            id: card
            required property requirementObservation modelData
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight + 28
            radius: 12
            color: Theme.card
            border.width: 1
            border.color: Theme.line
            ColumnLayout {
                id: rows
                x: 14
                y: 14
                width: card.width - 28
                spacing: 6
                RequirementNoteLine {
                    text: card.modelData.courseTitle
                    tone: "primary"
                    font.pixelSize: Theme.emphasisSize
                    font.weight: Font.DemiBold
                }
                RequirementNoteLine { text: card.modelData.observedLine; font.pixelSize: Theme.smallSize }
                RequirementNoteLine { text: card.modelData.readFailure; tone: "orange" }
                Repeater {
                    model: card.modelData.entries
                    delegate: ColumnLayout {
                        id: entry
                        required property requirementObservationEntry modelData
                        Layout.fillWidth: true
                        spacing: 3
                        RequirementQuoteText { text: entry.modelData.title }
                        RequirementNoteLine { text: entry.modelData.availabilityLine; font.pixelSize: Theme.smallSize }
                        Repeater {
                            model: entry.modelData.dateLines
                            delegate: RequirementQuoteText {
                                required property string modelData
                                text: modelData
                                font.pixelSize: Theme.smallSize
                            }
                        }
                        RequirementShowMore {
                            sectionModel: section.sectionModel
                            value: entry.modelData.dateLinesMore
                        }
                        RequirementNoteLine { text: entry.modelData.provenanceLine; font.pixelSize: Theme.captionSize }
                    }
                }
                RequirementShowMore {
                    sectionModel: section.sectionModel
                    value: card.modelData.entriesMore
                }
                RequirementNoteLine { text: card.modelData.unlistedNote; tone: "orange"; font.pixelSize: Theme.smallSize }
                RequirementLinkLine {
                    linkName: "source-observation-link"
                    sectionModel: section.sectionModel
                    linkIndex: card.modelData.linkIndex
                    text: "查看平台来源"
                }
            }
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.observationsMore
    }
}
