pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Today's classes from the confirmed timetable, ended ones included.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayAgenda agenda: model.page.agenda
    spacing: 15

    FusionText { text: card.agenda.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
    FusionText { Layout.fillWidth: true; text: card.agenda.empty; secondary: true; font.pixelSize: Theme.smallSize }
    Repeater {
        model: KeptRows { values: card.agenda.rows }
        delegate: ColumnLayout {
            id: entry
            required property todayAgendaRow modelData
            Layout.fillWidth: true
            spacing: 15
            AbstractButton {
                id: open
                FocusRing { shown: open.visualFocus }
                Accessible.onPressAction: clicked()
                objectName: "fusion-agenda-class-" + entry.modelData.index
                Layout.fillWidth: true
                padding: 0
                Accessible.name: entry.modelData.title + " " + entry.modelData.time
                onClicked: card.model.openClass(entry.modelData.index)
                contentItem: RowLayout {
                    spacing: 17
                    FusionText {
                        Layout.alignment: Qt.AlignTop
                        text: entry.modelData.time
                        font.pixelSize: Theme.sectionSize
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        FusionText {
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            font.weight: Font.DemiBold
                            font.underline: open.hovered
                        }
                        FusionCourseTag { code: entry.modelData.course; colorIndex: entry.modelData.courseColor }
                        FusionText { Layout.fillWidth: true; text: entry.modelData.location; secondary: true; font.pixelSize: Theme.captionSize }
                    }
                }
                ArrivalGuard { anchors.fill: parent; subject: open.Accessible.name }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.line }
        }
    }
}
