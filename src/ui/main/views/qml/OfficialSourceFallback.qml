import QtQuick
import Fernwhistle.Main

// A source's official fallback page, or the words that its official entry
// is unverified. It takes the type size of the place it is shown in; the
// host opens the page through its model.
Item {
    id: fallback
    required property officialFallback source
    property int pixelSize: Theme.captionSize
    // What the page is for (a course, a source), said after the label to
    // screen readers only: two courses' "Open official page" then differ.
    property string target: ""
    signal openRequested(string url, string taskState)
    implicitWidth: source.url !== "" ? link.implicitWidth : note.implicitWidth
    implicitHeight: source.url !== "" ? link.implicitHeight : note.implicitHeight

    LinkButton {
        id: link
        objectName: "officialFallbackLink"
        visible: fallback.source.url !== ""
        text: fallback.source.url !== "" ? fallback.source.label : ""
        pixelSize: fallback.pixelSize
        target: fallback.target
        onClicked: fallback.openRequested(fallback.source.url, fallback.source.taskState)
    }
    FusionText {
        id: note
        objectName: "officialFallbackUnverified"
        visible: fallback.source.url === ""
        text: fallback.source.label
        secondary: true
        font.pixelSize: fallback.pixelSize
        wrapMode: Text.NoWrap
    }
}
