import QtQuick
import QtQuick.Layouts
import Fernwhistle.Main

// Where a link was pressed that no browser opened: the note, the address to
// copy by hand and the button that copies it. Hidden while there is no note.
ColumnLayout {
    id: unopened
    property string note
    property string address
    property string copyLabel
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
        onClicked: unopened.copyClicked()
    }
}
