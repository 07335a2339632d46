pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The captured official instructions of a task or assessment, one collapsed
// block per record; nothing when there are none.
ColumnLayout {
    id: blocks
    // [{title, text, truncatedNote, historicalNote, observation, updated, linkLabel, closingNote}]
    required property var model
    signal linkChosen(int index)
    spacing: 8
    visible: model.length > 0

    Repeater {
        model: blocks.model
        delegate: DisclosureGroup {
            id: block
            required property var modelData
            required property int index
            Layout.fillWidth: true
            title: modelData.title
            spacing: 6

            TextEdit {
                Layout.fillWidth: true
                text: block.modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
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
            NoteLabel { text: block.modelData.closingNote; font.pixelSize: Theme.smallSize }
        }
    }
}
