pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The student Today page: status messages, the content of the chosen mode
// (a first row of two cards, then the optional modules in rows of at most
// two), the day navigation and the risk area.
PageColumn {
    id: page
    required property TodayPageModel model
    required property DayViewModel day
    readonly property todayPage values: model.page
    widthLimit: 1160
    columnSpacing: Theme.sectionSpacing

    FusionText { Layout.fillWidth: true; text: page.values.completionError; color: Theme.red; font.pixelSize: Theme.captionSize }
    FusionText { Layout.fillWidth: true; text: page.values.saveFailed; color: Theme.red; font.pixelSize: Theme.captionSize }

    // A timeline the student placed first sits above the Detailed first row.
    FusionCard {
        Layout.fillWidth: true
        visible: page.values.topTimeline
        TodayTimeline { Layout.fillWidth: true; model: page.model }
    }

    AdaptivePair {
        id: firstRow
        objectName: "fusion-first-row"
        Layout.fillWidth: true
        fraction: 0.6
        FusionCard {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            minimumContentHeight: page.values.detailed ? 290 : 236
            TodayFocusHeader { Layout.fillWidth: true; visible: !page.values.detailed; model: page.model }
            TodayDeadlineCard { Layout.fillWidth: true; visible: page.values.detailed; model: page.model }
        }
        FusionCard {
            Layout.fillWidth: !firstRow.sideBySide
            Layout.preferredWidth: firstRow.sideBySide ? firstRow.secondWidth : -1
            Layout.alignment: Qt.AlignTop
            minimumContentHeight: 236
            accentBar: true
            TodayNextClassCard { Layout.fillWidth: true; model: page.model }
        }
    }

    Repeater {
        model: page.values.detailed ? [] : page.values.dueNow
        delegate: TodayDueNowRow {
            required property todayDueNowRow modelData
            Layout.fillWidth: true
            model: page.model
            entry: modelData
        }
    }
    FusionCard {
        Layout.fillWidth: true
        visible: !page.values.detailed && page.values.upcoming.rows.length > 0
        spacing: 17
        TodayUpcomingCard { Layout.fillWidth: true; model: page.model }
    }

    Repeater {
        model: page.values.moduleRows
        delegate: AdaptivePair {
            id: moduleRow
            required property todayModuleRow modelData
            Layout.fillWidth: true
            fraction: 0.5
            single: moduleRow.modelData.second === ""
            TodayModuleCard {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                model: page.model
                module: moduleRow.modelData.first
            }
            TodayModuleCard {
                Layout.fillWidth: !moduleRow.sideBySide
                Layout.preferredWidth: moduleRow.sideBySide ? moduleRow.secondWidth : -1
                Layout.alignment: Qt.AlignTop
                visible: moduleRow.modelData.second !== ""
                model: page.model
                module: moduleRow.modelData.second
            }
        }
    }

    DisclosureGroup {
        objectName: "fusion-dates"
        Layout.fillWidth: true
        title: page.values.datesLabel
        pixelSize: Theme.smallSize
        DateBar { Layout.fillWidth: true; day: page.day }
    }

    TodayRiskArea { Layout.fillWidth: true; model: page.model }
}
