import QtQuick
import Fernwhistle.Main

// A source's official fallback page, or the word that it is unverified.
Item {
    id: fallback
    required property TodayPageModel model
    required property var source
    property int pixelSize: Theme.captionSize
    implicitWidth: source.url !== "" ? link.implicitWidth : note.implicitWidth
    implicitHeight: source.url !== "" ? link.implicitHeight : note.implicitHeight

    LinkButton {
        id: link
        visible: fallback.source.url !== ""
        text: fallback.source.url !== "" ? fallback.source.label : ""
        pixelSize: fallback.pixelSize
        Accessible.name: text
        onClicked: fallback.model.openFallback(fallback.source.url, fallback.source.taskState ?? "")
    }
    FusionText {
        id: note
        visible: fallback.source.url === ""
        text: fallback.source.label
        secondary: true
        font.pixelSize: fallback.pixelSize
        wrapMode: Text.NoWrap
    }
}
