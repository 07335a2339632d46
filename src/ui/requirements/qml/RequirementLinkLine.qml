import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// A link to an official address that the section model holds by index: the
// only way an address from the document opens. Nothing without an index.
// When no browser opened it, the note and the address stand under it.
ColumnLayout {
    id: line
    required property RequirementSectionViewModel sectionModel
    property int linkIndex: -1
    // The link's own objectName, by which it is found.
    property string linkName
    property string text
    property int pixelSize: Theme.smallSize
    Layout.fillWidth: true
    visible: linkIndex >= 0 && text !== ""
    spacing: 6
    LinkButton {
        objectName: line.linkName
        text: line.text
        pixelSize: line.pixelSize
        onClicked: line.sectionModel.openLink(line.linkIndex)
    }
    UnopenedLinkNote {
        visible: line.sectionModel.unopenedLinkPlace !== "" && line.sectionModel.unopenedLinkPlace === String(line.linkIndex)
        note: line.sectionModel.unopenedLinkNote
        address: line.sectionModel.unopenedLinkAddress
        copyLabel: line.sectionModel.copyAddressLabel
        onCopyClicked: line.sectionModel.copyUnopenedLinkAddress()
    }
}
