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
            font.pixelSize: Theme.headingSize
        }
        // A segmented picker of toggle buttons, one per language: tab
        // buttons would give screen readers page tabs they cannot press.
        RowLayout {
            objectName: row.model.accessibilityIdentifier
            Layout.preferredWidth: 205
            spacing: 0
            Repeater {
                model: row.model.segments
                delegate: AppButton {
                    required property int index
                    required property string modelData
                    objectName: "languageOption-" + index
                    Layout.fillWidth: true
                    text: modelData
                    checkable: true
                    autoExclusive: true
                    checked: index === row.model.currentIndex
                    onClicked: row.model.select(index)
                }
            }
        }
    }
    NoteLabel { text: row.model.note; font.pixelSize: Theme.smallSize }
    NoteLabel { text: row.model.saveFailedNote; tone: "orange"; font.pixelSize: Theme.smallSize }
}
