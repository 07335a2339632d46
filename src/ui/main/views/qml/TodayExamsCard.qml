pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Every upcoming or undated assessment; a row opens its record.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayExams exams: model.page.exams
    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        FusionText { text: card.exams.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
        Item { Layout.fillWidth: true }
        FusionText { text: card.exams.note; secondary: true; font.pixelSize: Theme.tinySize; wrapMode: Text.NoWrap }
    }
    FusionText { Layout.fillWidth: true; text: card.exams.empty; secondary: true; font.pixelSize: Theme.smallSize }
    Repeater {
        model: KeptRows { values: card.exams.rows }
        delegate: AbstractButton {
            id: open
            FocusRing { shown: open.visualFocus }
            Accessible.onPressAction: clicked()
            required property todayExamRow modelData
            objectName: "fusion-exam-" + open.modelData.index
            Layout.fillWidth: true
            padding: 0
            // The course too: two courses can each have a "Final Exam".
            Accessible.name: open.modelData.title + " · " + open.modelData.course
            onClicked: card.model.selectAssessment(open.modelData.index)
            contentItem: RowLayout {
                spacing: 18
                FusionText {
                    Layout.preferredWidth: 90
                    Layout.maximumWidth: 90
                    Layout.alignment: Qt.AlignTop
                    text: open.modelData.day
                    font.pixelSize: Theme.largeSize
                    font.weight: Font.DemiBold
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 7
                    FusionText {
                        Layout.fillWidth: true
                        text: open.modelData.title
                        font.weight: Font.DemiBold
                        font.underline: open.hovered
                    }
                    FusionCourseTag { code: open.modelData.course; colorIndex: open.modelData.courseColor }
                    FusionText { Layout.fillWidth: true; text: open.modelData.detail; secondary: true; font.pixelSize: Theme.captionSize }
                }
            }
            ArrivalGuard { anchors.fill: parent; subject: open.Accessible.name }
        }
    }
}
