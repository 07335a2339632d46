pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Deadlines, suggested dates and today's later classes, four at first.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayUpcoming upcoming: model.page.upcoming
    spacing: 17

    FusionText { text: card.upcoming.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
    Repeater {
        model: KeptRows { values: card.upcoming.rows }
        delegate: ColumnLayout {
            id: entry
            required property todayUpcomingRow modelData
            Layout.fillWidth: true
            spacing: 17
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.line; visible: entry.modelData.index > 0 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                ColumnLayout {
                    Layout.preferredWidth: 90
                    Layout.maximumWidth: 90
                    spacing: 4
                    FusionText { text: entry.modelData.day; secondary: true; font.pixelSize: Theme.captionSize }
                    FusionText { text: entry.modelData.time; font.pixelSize: Theme.cardTitleSize; font.weight: Font.DemiBold; wrapMode: Text.NoWrap }
                }
                AbstractButton {
                    id: open
                    FocusRing { shown: open.visualFocus }
                    Accessible.onPressAction: clicked()
                    objectName: "fusion-upcoming-" + entry.modelData.id
                    Layout.fillWidth: true
                    padding: 0
                    // The course too: its code is drawn as a tag beside the title.
                    Accessible.name: entry.modelData.title + " · " + entry.modelData.course
                    onClicked: card.model.openUpcoming(entry.modelData.index)
                    contentItem: ColumnLayout {
                        spacing: 8
                        FusionText {
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            font.weight: Font.DemiBold
                            font.underline: open.hovered
                        }
                        FusionCourseTag { code: entry.modelData.course; colorIndex: entry.modelData.courseColor }
                    }
                    ArrivalGuard { anchors.fill: parent; subject: open.Accessible.name }
                }
                FusionText { text: entry.modelData.kind; secondary: true; font.pixelSize: Theme.captionSize; wrapMode: Text.NoWrap }
            }
        }
    }
    LinkButton {
        objectName: "fusion-upcoming-more"
        visible: card.upcoming.more !== ""
        text: card.upcoming.more
        onClicked: card.model.showAllUpcoming()
    }
}
