pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The review of a connection's imported score candidates: a category for
// each, then the save of the confirmed manual import. An export may hold
// any number of scores: the pickers are a list view that builds only those
// in sight and scrolls within a bounded height.
ColumnLayout {
    id: manual
    // Null for a connection without imported candidates.
    property ManualExternalReviewModel review: null
    readonly property manualReviewContent content: review ? review.content : closed
    // What a closed review shows: nothing.
    property manualReviewContent closed
    objectName: "manualExternalReview"
    Layout.fillWidth: true
    visible: review !== null
    spacing: 8

    NoteLabel { text: manual.content.explanation }
    ListView {
        id: pickers
        objectName: "manualReviewPickers"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, Theme.boundedListHeight / 2)
        visible: count > 0
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        // The picker after the one in use exists already, so Tab reaches it.
        cacheBuffer: Theme.boundedListHeight / 2
        model: manual.review ? manual.review.pickers : null
        ScrollBar.vertical: ScrollBar { policy: pickers.contentHeight > pickers.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        // Rows change in place on a pick, so the picker keeps the focus.
        delegate: DraftPicker {
            required property int index
            objectName: "manualReviewPicker-" + index
            width: ListView.view.width - 14
            onPicked: option => manual.review.choose(index, option)
        }
    }
    FusionButton {
        objectName: "manualReviewSave"
        text: manual.content.save
        enabled: manual.content.saveEnabled
        onClicked: manual.review.confirmImport()
    }
}
