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
    readonly property var content: review ? review.content : ({})
    objectName: "manualExternalReview"
    Layout.fillWidth: true
    visible: review !== null
    spacing: 8

    NoteLabel { text: manual.content.explanation || "" }
    // A count, not the list: the pickers stay in place while a pick
    // changes the content, so a picker keeps the focus.
    Repeater {
        model: (manual.content.pickers || []).length
        delegate: DraftPicker {
            required property int index
            readonly property var modelData: (manual.content.pickers || [])[index] || ({})
            objectName: "manualReviewPicker-" + index
            Layout.fillWidth: true
            label: modelData.label || ""
            options: modelData.options || []
            selected: modelData.selected || 0
            onPicked: option => manual.review.choose(index, option)
        }
    }
    FusionButton {
        objectName: "manualReviewSave"
        text: manual.content.save || ""
        enabled: manual.content.saveEnabled === true
        onClicked: manual.review.confirmImport()
    }
}
