import QtQuick
import Fernwhistle.Main
import Fernwhistle.Requirements

// The control under a bounded list: shows the list's next rows. Nothing
// while every row is shown.
LinkButton {
    id: more
    required property RequirementSectionViewModel sectionModel
    required property requirementMore value
    objectName: value.key + "-show-more"
    visible: text !== ""
    text: value.text
    pixelSize: Theme.smallSize
    onClicked: more.sectionModel.showMore(more.value.key)
}
