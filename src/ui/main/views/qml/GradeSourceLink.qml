import QtQuick
import Fernwhistle.Main

// "View source · …" for a grade fact's source page; shown only for a link
// that passed the https guard.
LinkButton {
    id: sourceLink
    required property gradeLink link
    signal openLink(string url)
    objectName: "gradeSourceLink"
    visible: link.url !== ""
    text: visible ? link.title : ""
    onClicked: sourceLink.openLink(sourceLink.link.url)
}
