pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One source of the report: name and state, roles, reason, last check, and
// its technical detail behind a disclosure that starts the detail's read.
Rectangle {
    id: card
    required property CoverageReportModel report
    required property coverageSourceRow modelData
    required property int index
    required property int courseIndex
    readonly property coverageReportTexts texts: report.texts
    readonly property string detailKey: modelData.detailKey
    readonly property bool detailOpen: report.openDetails.contains(detailKey)
    readonly property coverageDetail content: report.detailContents.of(detailKey)
    // "loaded", "failed", "loading", or "" while the detail is closed.
    readonly property string detailState: detailOpen ? content.state : ""
    objectName: "coverageSource-" + courseIndex + "-" + index
    Layout.fillWidth: true
    implicitHeight: lines.implicitHeight + 24
    radius: 10
    color: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.05)

    ColumnLayout {
        id: lines
        x: 12
        y: 12
        width: card.width - 24
        spacing: 5

        Label {
            Layout.fillWidth: true
            text: card.modelData.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
        }
        NoteLabel { text: card.modelData.typesLine; maximumLineCount: 2; elide: Text.ElideRight }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: card.modelData.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySize
        }
        NoteLabel { text: card.modelData.lastChecked; maximumLineCount: 2; elide: Text.ElideRight }
        AbstractButton {
            id: detailToggle
            FocusRing { shown: detailToggle.visualFocus }
            objectName: "coverageDetailToggle"
            DisclosureState { expanded: card.detailOpen }
            Layout.fillWidth: true
            padding: 0
            Accessible.name: card.modelData.detailLabel
            Accessible.role: Accessible.Button
            onClicked: card.report.setDetailOpen(card.detailKey, !card.detailOpen)
            contentItem: DisclosureLabel {
                text: card.modelData.detailLabel
                expanded: card.detailOpen
                color: Theme.secondary
            }
            ArrivalGuard { anchors.fill: parent; subject: detailToggle.Accessible.name }
        }
        Repeater {
            model: card.detailState === "loaded" ? 1 : 0
            CoverageEvidenceView {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                report: card.report
                detailKey: card.detailKey
                detail: card.content
            }
        }
        Repeater {
            model: card.detailState === "failed" ? 1 : 0
            RowLayout {
                Layout.leftMargin: 14
                spacing: 8
                NoteLabel {
                    Layout.fillWidth: false
                    text: card.texts.detailFailed
                }
                AppButton {
                    objectName: "coverageDetailRetry"
                    text: card.texts.retry
                    onClicked: card.report.retryDetail(card.detailKey)
                }
            }
        }
        NoteLabel {
            Layout.leftMargin: 14
            text: card.detailState === "loading" ? card.texts.detailLoading : ""
        }
    }
}
