pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The task source coverage notice under a task list: the empty-list state
// when the list has no task, then either the line that every currently
// known task source is verified, or a disclosure with the sources that
// still need review, per course, and the expiry notice.
ColumnLayout {
    id: view
    required property TaskCoverageModel model
    readonly property taskCoverage coverage: model.coverage
    // The course the notice is about, said after the disclosure's title to
    // screen readers only; empty for the whole task list.
    property string target: ""
    spacing: 9

    EmptyStateView {
        objectName: "coverageEmptyState"
        Layout.fillWidth: true
        visible: view.coverage.emptyTitle !== ""
        title: view.coverage.emptyTitle
        detail: view.coverage.emptyDetail
    }
    RowLayout {
        objectName: "coverageVerifiedLine"
        Layout.fillWidth: true
        visible: view.coverage.verifiedLine !== ""
        spacing: 6
        NoteLabel { Layout.fillWidth: false; text: "✓" }
        NoteLabel { text: view.coverage.verifiedLine }
    }
    DisclosureGroup {
        id: disclosure
        objectName: "coverageDisclosure"
        Layout.fillWidth: true
        title: view.coverage.disclosureTitle
        context: view.target
        tone: view.coverage.disclosureTone
        // Built when opened: a status of many thousand courses fills the
        // list to its display limit, under every course card.
        Repeater {
            model: disclosure.expanded ? view.coverage.courses : []
            ColumnLayout {
                id: course
                required property taskCoverageCourse modelData
                required property int index
                objectName: "coverageCourse-" + index
                Layout.fillWidth: true
                Layout.topMargin: 5
                spacing: 5
                NoteLabel { text: course.modelData.code; tone: "primary"; font.weight: Font.Medium }
                Repeater {
                    model: course.modelData.sources
                    ColumnLayout {
                        id: source
                        required property taskCoverageSource modelData
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        spacing: 4
                        NoteLabel { text: source.modelData.name; tone: "primary" }
                        NoteLabel { text: source.modelData.reason; font.pixelSize: Theme.smallSize }
                        OfficialSourceFallback {
                            source: source.modelData.fallback
                            target: source.modelData.name + " · " + course.modelData.code
                            pixelSize: Theme.smallSize
                            onOpenRequested: (url, taskState) => view.model.openFallback(url, taskState)
                        }
                        UnopenedLinkNote {
                            visible: source.modelData.fallback.url !== ""
                                     && view.model.unopenedLinkPlace === source.modelData.fallback.url
                            note: view.model.unopenedLinkNote
                            address: view.model.unopenedLinkAddress
                            copyLabel: view.model.copyAddressLabel
                            onCopyClicked: view.model.copyUnopenedLinkAddress()
                        }
                    }
                }
                NoteLabel { text: course.modelData.notice }
            }
        }
        NoteLabel { objectName: "coverageExpiryNotice"; text: view.coverage.expiryNotice }
    }
}
