pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Fernwhistle.Main

// The review of a connection's imported score candidates: a category for
// each, then the save of the confirmed manual import.
ColumnLayout {
    id: manual
    // Null for a connection without imported candidates.
    property ManualExternalReviewModel review: null
    // A map with open keys, read untyped.
    readonly property manualReviewContent content: review ? review.content : closed
    // What a closed review shows: nothing.
    property manualReviewContent closed
    property manualReviewPicker noPicker
    objectName: "manualExternalReview"
    Layout.fillWidth: true
    visible: review !== null
    spacing: 8

    NoteLabel { text: manual.content.explanation }
    // A count, not the list: the pickers stay in place while a pick
    // changes the content, so a picker keeps the focus.
    Repeater {
        model: manual.content.pickers.length
        delegate: DraftPicker {
            required property int index
            readonly property manualReviewPicker modelData: index < manual.content.pickers.length
                ? manual.content.pickers[index] : manual.noPicker
            objectName: "manualReviewPicker-" + index
            Layout.fillWidth: true
            label: modelData.label
            options: modelData.options
            selected: modelData.selected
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
