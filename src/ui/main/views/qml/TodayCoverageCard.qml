pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// How far the saved records cover each visible course, with each source's
// official fallback page.
ColumnLayout {
    id: card
    required property TodayPageModel model
    readonly property todayCoverage coverage: model.page.coverage
    spacing: 15

    FusionText { text: card.coverage.title; font.pixelSize: Theme.headingSize; font.weight: Font.DemiBold }
    FusionText { Layout.fillWidth: true; text: card.coverage.note; secondary: true; font.pixelSize: Theme.captionSize }
    Repeater {
        model: card.coverage.blocks
        delegate: ColumnLayout {
            id: block
            required property todayCoverageBlock modelData
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                FusionCourseTag { code: block.modelData.code; colorIndex: block.modelData.courseColor }
                FusionText {
                    Layout.fillWidth: true
                    text: block.modelData.title
                    font.pixelSize: Theme.smallSize
                    font.weight: Font.DemiBold
                }
                FusionText { text: block.modelData.status; secondary: true; font.pixelSize: Theme.captionSize; wrapMode: Text.NoWrap }
            }
            Repeater {
                model: block.modelData.lines
                delegate: ColumnLayout {
                    id: line
                    required property todayCoverageLine modelData
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        FusionText { Layout.fillWidth: true; text: line.modelData.text; font.pixelSize: Theme.captionSize }
                        OfficialSourceFallback {
                            source: line.modelData.fallback
                            target: block.modelData.code
                            onOpenRequested: (url, taskState) => card.model.openFallback(url, taskState)
                        }
                    }
                    UnopenedLinkNote {
                        visible: line.modelData.fallback.url !== ""
                                 && card.model.unopenedLinkPlace === line.modelData.fallback.url
                        note: card.model.unopenedLinkNote
                        address: card.model.unopenedLinkAddress
                        copyLabel: card.model.copyAddressLabel
                        onCopyClicked: card.model.copyUnopenedLinkAddress()
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.line }
        }
    }
    LinkButton {
        objectName: "fusion-coverage-settings"
        text: card.coverage.button
        onClicked: card.model.showPage("settings")
    }
}
