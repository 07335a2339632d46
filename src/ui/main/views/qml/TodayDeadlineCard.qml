pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Detailed mode's open tasks: due-now tasks first, then five more until
// the student asks for all.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayDeadlines deadlines: model.page.deadlines
    spacing: 15

    FusionText { text: card.deadlines.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
    FusionText { text: card.deadlines.empty; secondary: true }
    Repeater {
        model: KeptRows { values: card.deadlines.rows }
        delegate: Rectangle {
            id: row
            required property todayDeadlineRow modelData
            objectName: "fusion-deadline-row-" + row.modelData.id
            Layout.fillWidth: true
            implicitHeight: rowContent.implicitHeight + 24
            radius: 10
            color: "transparent"
            border.color: Theme.line
            ColumnLayout {
                id: rowContent
                x: 12
                y: 12
                width: row.width - 24
                spacing: 9
                RowLayout {
                    Layout.fillWidth: true
                    TodayTaskTitleButton {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        objectName: "fusion-task-" + row.modelData.id
                        text: row.modelData.title
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        onClicked: card.model.openTask(row.modelData.id, false)
                    }
                    ColumnLayout {
                        spacing: 4
                        FusionText {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.time
                            font.pixelSize: Theme.cardTitleSize
                            font.weight: Font.DemiBold
                            wrapMode: Text.NoWrap
                        }
                        FusionText { Layout.alignment: Qt.AlignRight; text: row.modelData.day; secondary: true; font.pixelSize: Theme.tinySize }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    FusionCourseTag { code: row.modelData.course; colorIndex: row.modelData.courseColor }
                    FusionText { Layout.fillWidth: true; text: row.modelData.source; secondary: true; font.pixelSize: Theme.tinySize }
                    TodayDueBadge { text: row.modelData.badge }
                }
            }
        }
    }
    LinkButton {
        objectName: "fusion-show-all-deadlines"
        text: card.deadlines.showAll
        onClicked: card.model.showAllDeadlines()
    }
}
