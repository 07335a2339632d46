import QtQuick
import Fernwhistle.Main
import Fernwhistle.Requirements

// A link to an official address that the section model holds by index: the
// only way an address from the document opens. Nothing without an index.
LinkButton {
    id: link
    required property RequirementSectionViewModel sectionModel
    property int linkIndex: -1
    visible: linkIndex >= 0 && text !== ""
    pixelSize: Theme.smallSize
    onClicked: link.sectionModel.openLink(link.linkIndex)
}
