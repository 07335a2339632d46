import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// "View source · …" for a grade fact's source page; shown only for a link
// that passed the https guard. When no browser opened it, the view's note
// and the address stand under it.
ColumnLayout {
    id: sourceLink
    required property gradeLink link
    // This link's key in its view, and the view's offer for a link no
    // browser opened.
    property string place
    property UnopenedLinkOffer offer: null
    // The link's own objectName, by which it is found.
    property string linkName: "gradeSourceLink"
    // What the fact belongs to, said after the label to screen readers only.
    property string target: ""
    signal openLink(string url, string place)
    Layout.fillWidth: true
    visible: link.url !== ""
    spacing: 6
    LinkButton {
        objectName: sourceLink.linkName
        text: sourceLink.visible ? sourceLink.link.title : ""
        target: sourceLink.target
        spokenName: sourceLink.link.name
        onClicked: sourceLink.openLink(sourceLink.link.url, sourceLink.place)
    }
    UnopenedLinkNote { offer: sourceLink.offer; place: sourceLink.place }
}
