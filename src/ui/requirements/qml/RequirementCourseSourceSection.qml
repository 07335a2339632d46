pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The official course documents the saved reviews keep, chapter by
// chapter, each passage in full with its saved review card; every block
// says that scope and personal applicability are still open.
ColumnLayout {
    id: section
    required property RequirementSectionViewModel sectionModel
    required property requirementParts parts
    visible: parts.courseSourceHeading !== ""
    spacing: 14

    RequirementNoteLine {
        objectName: "course-source-context"
        text: section.parts.courseSourceHeading
        tone: "primary"
        font.pixelSize: Theme.sheetTitleSize
        font.bold: true
    }
    RequirementNoteLine { text: section.parts.courseSourceNote }
    Repeater {
        model: section.parts.courseSourceDocuments
        delegate: Rectangle {
            id: document
            required property requirementCourseSourceDocument modelData
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight + 28
            radius: 12
            color: Theme.background
            ColumnLayout {
                id: rows
                x: 14
                y: 14
                width: document.width - 28
                spacing: 12
                RequirementNoteLine {
                    text: document.modelData.title
                    tone: "primary"
                    font.pixelSize: Theme.largeSize
                    font.bold: true
                }
                RequirementMetadataPanel {
                    Layout.fillWidth: true
                    sectionModel: section.sectionModel
                    metadata: document.modelData.metadata
                }
                Repeater {
                    model: document.modelData.chapters
                    delegate: ColumnLayout {
                        id: chapter
                        required property requirementCourseSourceChapter modelData
                        objectName: modelData.identity
                        Layout.fillWidth: true
                        spacing: 8
                        RequirementNoteLine {
                            text: chapter.modelData.heading
                            tone: "primary"
                            font.pixelSize: Theme.sectionSize
                            font.weight: Font.DemiBold
                        }
                        RequirementNoteLine {
                            text: chapter.modelData.scopeNote
                            tone: "orange"
                            font.pixelSize: Theme.smallSize
                        }
                        Repeater {
                            model: chapter.modelData.blocks
                            delegate: ColumnLayout {
                                id: block
                                required property requirementCourseSourceBlock modelData
                                objectName: modelData.identity
                                Layout.fillWidth: true
                                spacing: 5
                                RequirementNoteLine {
                                    text: block.modelData.scopeNote
                                    tone: "orange"
                                    font.pixelSize: Theme.smallSize
                                }
                                RequirementSavedReviewCard {
                                    Layout.fillWidth: true
                                    sectionModel: section.sectionModel
                                    review: block.modelData.card
                                }
                            }
                        }
                        RequirementShowMore {
                            sectionModel: section.sectionModel
                            value: chapter.modelData.blocksMore
                        }
                    }
                }
                RequirementShowMore {
                    sectionModel: section.sectionModel
                    value: document.modelData.chaptersMore
                }
            }
        }
    }
    RequirementShowMore {
        sectionModel: section.sectionModel
        value: section.parts.courseSourcesMore
    }
}
