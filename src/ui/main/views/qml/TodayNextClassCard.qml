pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The class running now or next today, or why none is shown.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayNextClass next: model.page.nextClass
    spacing: 18

    RowLayout {
        Layout.fillWidth: true
        FusionText { text: card.next.label; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
        Item { Layout.fillWidth: true }
        Rectangle {
            visible: card.next.has
            implicitWidth: badge.implicitWidth + 10
            implicitHeight: badge.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
            FusionText {
                id: badge
                anchors.centerIn: parent
                text: card.next.badge
                font.pixelSize: Theme.tinySize
                color: Theme.accent
                wrapMode: Text.NoWrap
            }
        }
    }

    AbstractButton {
        id: classButton
        FocusRing { shown: classButton.visualFocus }
        Accessible.onPressAction: clicked()
        objectName: "fusion-next-class"
        Layout.fillWidth: true
        visible: card.next.has
        topPadding: 7
        bottomPadding: 7
        Accessible.name: card.next.title + " " + card.next.start
        onClicked: card.model.openNextClass()
        contentItem: RowLayout {
            spacing: 14
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 5
                FusionText {
                    text: card.next.start
                    font.pixelSize: Theme.clockSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }
                FusionText { text: card.next.end; secondary: true; font.pixelSize: Theme.smallSize }
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.line }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 9
                FusionText {
                    Layout.fillWidth: true
                    text: card.next.title
                    font.pixelSize: Theme.headingSize
                    font.weight: Font.DemiBold
                }
                FusionCourseTag { code: card.next.courseCode; colorIndex: card.next.courseColor }
                FusionText {
                    Layout.fillWidth: true
                    text: card.next.courseTitle
                    secondary: true
                    font.pixelSize: Theme.tinySize
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        ArrivalGuard { anchors.fill: parent; subject: classButton.Accessible.name }
    }
    Rectangle {
        Layout.fillWidth: true
        visible: card.next.has
        implicitHeight: location.implicitHeight + 24
        radius: 9
        color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.1)
        FusionText {
            id: location
            objectName: "nextClassLocation"
            x: 12
            y: 12
            width: parent.width - 24
            text: card.model.locationGlyph + "  " + (card.next.location)
            color: Theme.teal
            font.weight: Font.DemiBold
        }
    }
    FusionText {
        Layout.fillWidth: true
        visible: card.next.has
        text: card.next.status
        secondary: true
        font.pixelSize: Theme.captionSize
    }

    FusionText {
        Layout.fillWidth: true
        Layout.topMargin: 15
        Layout.bottomMargin: 15
        visible: !card.next.has
        text: card.next.emptyTitle
        font.pixelSize: Theme.panelTitleSize
        font.weight: Font.DemiBold
    }
    FusionText {
        Layout.fillWidth: true
        visible: !card.next.has
        text: card.next.emptyNote
        secondary: true
        font.pixelSize: Theme.smallSize
    }
    FusionButton {
        objectName: "fusion-view-schedule"
        visible: !card.next.has
        text: card.next.emptyButton
        onClicked: card.model.showPage("schedule")
    }
}
