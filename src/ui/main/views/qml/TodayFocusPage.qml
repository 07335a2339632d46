pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The day's focus list: what is due today, what is worth starting early and
// what comes next.
ScrollView {
    id: page
    required property TodayFocusModel model
    contentWidth: availableWidth

    ColumnLayout {
        width: Math.min(page.availableWidth - 56, 820)
        x: 28
        spacing: 22

        Item { Layout.preferredHeight: 4 }
        TaskCardSection {
            Layout.fillWidth: true
            title: page.model.dueTodayTitle
            emptyText: page.model.dueTodayEmpty
            cards: page.model.dueToday
        }
        TaskCardSection {
            Layout.fillWidth: true
            visible: page.model.startEarly.count > 0
            title: page.model.startEarlyTitle
            emptyText: ""
            cards: page.model.startEarly
        }
        TaskCardSection {
            Layout.fillWidth: true
            title: page.model.comingUpTitle
            emptyText: page.model.comingUpEmpty
            cards: page.model.comingUp
        }
        Item { Layout.preferredHeight: 12 }
    }
}
