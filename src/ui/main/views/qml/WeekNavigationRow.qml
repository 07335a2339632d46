pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Schedule page's week row: previous week, the shown week's Monday,
// next week, back to this week, and a busy sign while a week loads.
RowLayout {
    id: navigation
    required property SchedulePageModel model
    readonly property schedulePageTexts texts: model.texts
    spacing: 8

    AppToolButton {
        id: previousWeek
        objectName: "previousWeekButton"
        icon.name: "go-previous-symbolic"
        Accessible.name: navigation.texts.previousWeek
        HoverToolTip { control: previousWeek; text: navigation.texts.previousWeek }
        onClicked: navigation.model.shiftWeek(-1)
    }
    Label {
        objectName: "weekLabel"
        text: navigation.model.weekLabel
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
    }
    AppToolButton {
        id: nextWeek
        objectName: "nextWeekButton"
        icon.name: "go-next-symbolic"
        Accessible.name: navigation.texts.nextWeek
        HoverToolTip { control: nextWeek; text: navigation.texts.nextWeek }
        onClicked: navigation.model.shiftWeek(1)
    }
    AppButton {
        objectName: "thisWeekButton"
        text: navigation.texts.thisWeek
        onClicked: navigation.model.showCurrentWeek()
    }
    Item { Layout.fillWidth: true }
    BusyIndicator {
        objectName: "weekLoadingIndicator"
        visible: navigation.model.weekLoading
        running: visible
        implicitWidth: 20
        implicitHeight: 20
    }
}
