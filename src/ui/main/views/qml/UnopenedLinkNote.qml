import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// Where a link was pressed that no browser opened: the note, the address to
// copy by hand and the button that copies it. Hidden while there is no note.
// The texts are given one by one, or taken from a view's offer while that
// offer stands at this note's place.
ColumnLayout {
    id: unopened
    property UnopenedLinkOffer offer: null
    property string place
    readonly property bool offered: offer !== null && offer.place !== "" && offer.place === place
    property string note: offered ? offer.note : ""
    property string address: offered ? offer.address : ""
    property string copyLabel: offered ? offer.copyLabel : ""
    property string noteName: "unopened-link-note"
    property string addressName: "unopened-link-address"
    property string copyName: "unopened-link-copy"
    signal copyClicked()
    Layout.fillWidth: true
    visible: note !== ""
    spacing: 6
    NoteLabel {
        objectName: unopened.noteName
        text: unopened.note
        tone: "orange"
    }
    SelectableText {
        objectName: unopened.addressName
        text: unopened.address
        font.pixelSize: Theme.smallSize
        wrapMode: TextEdit.WrapAnywhere
    }
    AppButton {
        objectName: unopened.copyName
        text: unopened.copyLabel
        onClicked: {
            unopened.copyClicked()
            if (unopened.offered)
                unopened.offer.copyRequested()
        }
    }
}
