pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// What the page cannot vouch for: one disclosure with the risk lines, and
// behind it the uncertain items and the sources that still need a check.
Rectangle {
    id: area
    required property TodayPageModel model
    readonly property todayRisk risk: model.page.risk
    visible: risk.shown
    implicitHeight: column.implicitHeight
    radius: 10
    color: Theme.cream
    border.color: Theme.riskBorder

    ColumnLayout {
        id: column
        width: area.width
        spacing: 0

        AbstractButton {
            id: toggle
            FocusRing { shown: toggle.visualFocus }
            Accessible.onPressAction: clicked()
            objectName: "fusion-critical-risks"
            DisclosureState { expanded: area.risk.expanded }
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: Math.max(area.width < 790 ? 76 : 44, implicitContentHeight + 16)
            Accessible.name: area.risk.title
            Accessible.description: area.risk.stateText
            onClicked: area.model.toggleRisk()
            contentItem: RowLayout {
                FusionText {
                    Layout.fillWidth: true
                    text: area.risk.title
                    color: Theme.amber
                    font.pixelSize: Theme.smallSize
                }
                AppIcon { name: area.risk.expanded ? "pan-up-symbolic" : "pan-down-symbolic"; color: Theme.amber }
            }
            ArrivalGuard { anchors.fill: parent; subject: toggle.Accessible.name }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.riskBorder; visible: area.risk.expanded }
        ColumnLayout {
            objectName: "fusion-risk-details"
            Layout.fillWidth: true
            Layout.margins: 18
            visible: area.risk.expanded
            spacing: 14

            Repeater {
                model: KeptRows { values: area.risk.tasks }
                delegate: RowLayout {
                    id: taskRow
                    required property todayRiskTask modelData
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 5
                        FusionText { Layout.fillWidth: true; text: taskRow.modelData.title; color: Theme.amber; font.weight: Font.DemiBold }
                        FusionText { Layout.fillWidth: true; text: taskRow.modelData.line; color: Theme.amber; font.pixelSize: Theme.captionSize }
                    }
                    FusionButton {
                        objectName: "fusion-risk-task-" + taskRow.modelData.id
                        text: taskRow.modelData.button
                        target: taskRow.modelData.title
                        onClicked: area.model.openTask(taskRow.modelData.id, false)
                    }
                }
            }
            Repeater {
                model: KeptRows { values: area.risk.assessments }
                delegate: RowLayout {
                    id: assessmentRow
                    required property todayRiskAssessment modelData
                    Layout.fillWidth: true
                    FusionText { Layout.fillWidth: true; text: assessmentRow.modelData.title; color: Theme.amber; font.weight: Font.DemiBold }
                    FusionButton {
                        objectName: "fusion-risk-assessment-" + assessmentRow.modelData.index
                        text: assessmentRow.modelData.button
                        target: assessmentRow.modelData.title
                        onClicked: area.model.selectAssessment(assessmentRow.modelData.index)
                    }
                }
            }
            Repeater {
                model: KeptRows { values: area.risk.sources }
                delegate: ColumnLayout {
                    id: sourceRow
                    required property todayRiskSource modelData
                    Layout.fillWidth: true
                    spacing: 7
                    RowLayout {
                        Layout.fillWidth: true
                        FusionText { Layout.fillWidth: true; text: sourceRow.modelData.header; color: Theme.amber; font.weight: Font.DemiBold }
                        OfficialSourceFallback {
                            source: sourceRow.modelData.fallback
                            target: sourceRow.modelData.header
                            pixelSize: Theme.bodySize
                            onOpenRequested: (url, taskState) => area.model.openFallback(url, taskState)
                        }
                    }
                    UnopenedLinkNote {
                        visible: sourceRow.modelData.fallback.url !== ""
                                 && area.model.unopenedLinkPlace === sourceRow.modelData.fallback.url
                        note: area.model.unopenedLinkNote
                        address: area.model.unopenedLinkAddress
                        copyLabel: area.model.copyAddressLabel
                        onCopyClicked: area.model.copyUnopenedLinkAddress()
                    }
                    FusionText { Layout.fillWidth: true; text: sourceRow.modelData.notice; color: Theme.amber; font.pixelSize: Theme.captionSize }
                    FusionText { Layout.fillWidth: true; text: sourceRow.modelData.lastRecord; color: Theme.amber; font.pixelSize: Theme.captionSize }
                }
            }
            FusionText { Layout.fillWidth: true; text: area.risk.note; color: Theme.amber; font.pixelSize: Theme.smallSize }
            FusionButton {
                objectName: "fusion-risk-settings"
                text: area.risk.settingsButton
                onClicked: area.model.showPage("settings")
            }
        }
    }
}
