pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The row that switches the interface language at once and remembers it.
ColumnLayout {
    id: row
    required property LanguageSettingsRowModel model
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 10

    Tones { id: tones }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Label {
            Layout.preferredWidth: 20
            horizontalAlignment: Text.AlignHCenter
            text: "◍"
            color: tones.color("secondary")
        }
        Label {
            Layout.fillWidth: true
            text: row.model.label
            textFormat: Text.PlainText
            font.pixelSize: 14
        }
        TabBar {
            id: picker
            objectName: row.model.accessibilityIdentifier
            Layout.preferredWidth: 205
            currentIndex: row.model.currentIndex
            Repeater {
                model: row.model.segments
                delegate: TabButton {
                    required property int index
                    required property string modelData
                    objectName: "languageOption-" + index
                    text: modelData
                    onClicked: row.model.select(index)
                }
            }
        }
    }
    NoteLabel { text: row.model.note; font.pixelSize: 12 }
    NoteLabel { text: row.model.saveFailedNote; tone: "orange"; font.pixelSize: 12 }
}
