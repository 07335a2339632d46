pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The card at the top of a course's grades: what was read, what is known
// per category, the course performance (its panel opens the explanation),
// the graded, secured and remaining weight, sources still to complete,
// bonus credit and what Canvas itself shows.
Rectangle {
    id: card
    required property gradeOverview value
    signal togglePanel()
    objectName: "gradeOverviewCard"
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(Theme.link.r, Theme.link.g, Theme.link.b, 0.045)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6

        NoteLabel { text: card.value.readState }
        Label {
            objectName: "gradeOverviewCount"
            Layout.fillWidth: true
            text: card.value.gradedItems
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.displaySize
            font.weight: Font.DemiBold
        }
        NoteLabel { text: card.value.knownTitle; tone: "primary"; font.weight: Font.Medium }
        Repeater {
            model: card.value.known
            delegate: ColumnLayout {
                id: known
                required property gradeFigure modelData
                Layout.fillWidth: true
                spacing: 2
                NoteLabel { text: known.modelData.label; tone: "primary" }
                NoteLabel {
                    text: known.modelData.value
                    tone: "primary"
                    font.pixelSize: Theme.largeSize
                    font.weight: Font.DemiBold
                }
            }
        }
        NoteLabel { text: card.value.knownFootnote }
        Divider {}
        AbstractButton {
            id: performancePanel
            FocusRing { shown: performancePanel.visualFocus }
            objectName: "gradePerformancePanel"
            Layout.fillWidth: true
            padding: 0
            Accessible.name: card.value.panelName
            onClicked: card.togglePanel()
            contentItem: ColumnLayout {
                spacing: 2
                NoteLabel { text: card.value.panelTitle }
                NoteLabel {
                    text: card.value.panelValue
                    tone: "primary"
                    font.pixelSize: card.value.panelLarge ? Theme.largeDisplaySize : Theme.emphasisSize
                    font.weight: Font.Medium
                }
            }
            ArrivalGuard { anchors.fill: parent; subject: performancePanel.Accessible.name }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 18
            visible: card.value.figures.length > 0
            Repeater {
                model: card.value.figures
                delegate: Column {
                    id: figure
                    required property gradeFigure modelData
                    spacing: 2
                    Label {
                        text: figure.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.bodySize
                        color: tones.color("secondary")
                    }
                    Label {
                        text: figure.modelData.value
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.sectionSize
                        font.weight: Font.Medium
                    }
                }
            }
        }
        NoteLabel { text: card.value.overviewReason }
        NoteLabel { text: card.value.sourcesToComplete }
        NoteLabel { text: card.value.provisionalNote }
        NoteLabel { text: card.value.bonusLine; tone: "primary" }
        NoteLabel { text: card.value.bonusNote }
        NoteLabel {
            objectName: "gradeCanvasLine"
            text: card.value.canvasLine
            tone: card.value.canvasPrimary ? "primary" : "secondary"
        }
        NoteLabel { text: card.value.canvasDiffers }
    }

    Tones { id: tones }
}
