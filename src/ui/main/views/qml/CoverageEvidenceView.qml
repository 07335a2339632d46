pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One source's technical detail: its fields, its fallback, and its
// evidence five items a page, each quote selectable, with a link only for
// an https address without a user part. Starts on the first page.
ColumnLayout {
    id: view
    required property CoverageReportModel report
    required property string detailKey
    required property coverageDetail detail
    property int page: 0
    readonly property coverageReportTexts texts: report.texts
    // A loaded detail has at least one page.
    readonly property coverageEvidencePage shown: detail.pages[Math.min(page, detail.pages.length - 1)]
    objectName: "coverageEvidenceView"
    spacing: 8

    Repeater {
        model: view.detail.fields
        Label {
            required property string modelData
            Layout.fillWidth: true
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySize
        }
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: view.detail.fallback
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 6
        elide: Text.ElideRight
        font.pixelSize: Theme.bodySize
    }
    Repeater {
        model: view.shown.items
        ColumnLayout {
            id: item
            required property coverageEvidenceItem modelData
            required property int index
            Layout.fillWidth: true
            spacing: 3
            Label {
                Layout.fillWidth: true
                text: item.modelData.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
            }
            SelectableText {
                objectName: "coverageEvidenceQuote"
                text: item.modelData.quote
                Layout.maximumHeight: quoteMetrics.lineSpacing * 14
                clip: true
                FontMetrics { id: quoteMetrics; font.pixelSize: Theme.bodySize }
            }
            LinkButton {
                objectName: "coverageEvidenceLink-" + item.index
                visible: item.modelData.linked
                text: view.texts.sourceLink
                Accessible.name: text
                onClicked: view.report.openEvidence(view.detailKey, view.page * 5 + item.index)
            }
            // No browser opened this item's link: the report's one note, here.
            UnopenedLinkNote {
                note: view.report.unopenedLinkPlace === view.detailKey + "-" + (view.page * 5 + item.index)
                      ? view.report.unopenedLinkNote : ""
                address: view.report.unopenedLinkAddress
                copyLabel: view.report.copyAddressLabel
                onCopyClicked: view.report.copyUnopenedLinkAddress()
            }
        }
    }
    RowLayout {
        spacing: 10
        AppButton {
            objectName: "coveragePreviousPage"
            text: view.texts.previousPage
            enabled: view.shown.previousEnabled
            onClicked: view.page = Math.max(view.page - 1, 0)
        }
        Label {
            objectName: "coveragePagerText"
            text: view.shown.pagerText
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
        }
        AppButton {
            objectName: "coverageNextPage"
            text: view.texts.nextPage
            enabled: view.shown.nextEnabled
            onClicked: view.page = view.page + 1
        }
    }
    NoteLabel { text: view.texts.excerptNote }
}
