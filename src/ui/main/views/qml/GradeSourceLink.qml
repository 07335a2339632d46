import QtQuick

// "View source · …" for a grade fact's source page; shown only for a link
// that passed the https guard ({title, url}).
LinkButton {
    id: sourceLink
    required property var link
    signal openLink(string url)
    objectName: "gradeSourceLink"
    visible: !!link && !!link.url
    text: visible ? link.title : ""
    onClicked: sourceLink.openLink(sourceLink.link.url)
}
