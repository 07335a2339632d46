pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The captured official instructions of a task or assessment, one collapsed
// block per record; nothing when there are none.
ColumnLayout {
    id: blocks
    // The instructionBlock values, in order.
    required property var model
    // The view's offer for a link no browser opened, and the prefix that,
    // with a block's position, makes the place of that block's link.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    signal linkChosen(int index)
    spacing: 8
    visible: model.length > 0

    Repeater {
        model: blocks.model
        delegate: DisclosureGroup {
            id: block
            required property instructionBlock modelData
            required property int index
            Layout.fillWidth: true
            title: modelData.title
            spacing: 6

            TextEdit {
                Layout.fillWidth: true
                text: block.modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
                // Read as the text it shows: Qt Quick leaves a text edit without
                // Accessible properties out of the accessibility tree.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: Theme.bodySize
                color: palette.text
                SystemPalette { id: palette }
            }
            NoteLabel { text: block.modelData.truncatedNote; tone: "orange" }
            NoteLabel { text: block.modelData.historicalNote; tone: "orange" }
            NoteLabel { text: block.modelData.observation; font.pixelSize: Theme.smallSize }
            NoteLabel { text: block.modelData.updated; font.pixelSize: Theme.smallSize }
            LinkButton {
                text: block.modelData.linkLabel
                onClicked: blocks.linkChosen(block.index)
            }
            UnopenedLinkNote { offer: blocks.offer; place: blocks.placePrefix + block.index }
            NoteLabel { text: block.modelData.closingNote; font.pixelSize: Theme.smallSize }
        }
    }
}
