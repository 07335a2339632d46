pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The external task and grade platforms: one block per platform, one row
// per course connection.
ColumnLayout {
    id: platforms
    required property ExternalPlatformsModel model
    readonly property var texts: model.section
    spacing: 13

    Label {
        text: platforms.texts.title
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    NoteLabel { text: platforms.texts.intro; font.pixelSize: 14 }
    Repeater {
        model: platforms.texts.blocks
        ColumnLayout {
            id: block
            required property var modelData
            required property int index
            objectName: "externalPlatform-" + index
            Layout.fillWidth: true
            spacing: 11
            Label {
                text: block.modelData.name
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            NoteLabel { text: block.modelData.summary; tone: block.modelData.summaryTone; font.pixelSize: 14 }
            ExternalButtonRow {
                buttons: block.modelData.headerButtons
                onPressed: button => platforms.model.press(block.index, -1, button)
            }
            Repeater {
                model: block.modelData.rows
                ColumnLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "externalConnection-" + block.index + "-" + index
                    Layout.fillWidth: true
                    spacing: 7
                    Label {
                        text: row.modelData.heading
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                    NoteLabel { text: row.modelData.state; tone: row.modelData.stateTone; font.pixelSize: 14 }
                    Repeater {
                        model: row.modelData.lines
                        NoteLabel {
                            required property string modelData
                            text: modelData
                            font.pixelSize: 14
                        }
                    }
                    ExternalButtonRow {
                        buttons: row.modelData.buttons
                        onPressed: button => platforms.model.press(block.index, row.index, button)
                    }
                    DisclosureGroup {
                        Layout.fillWidth: true
                        title: row.modelData.candidatesTitle
                        Repeater {
                            model: row.modelData.candidates
                            NoteLabel {
                                required property string modelData
                                text: modelData
                            }
                        }
                    }
                    // The candidates' review, below their group.
                    ManualExternalReview {
                        review: row.modelData.candidatesTitle !== "" ? platforms.model.manualReview(block.index, row.index) : null
                    }
                }
            }
        }
    }
    NoteLabel { text: platforms.texts.emptyText; font.pixelSize: 14 }
    NoteLabel { objectName: "externalMessage"; text: platforms.texts.message; tone: "primary" }
}
