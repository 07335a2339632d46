pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The row that switches the interface language at once and remembers it.
ColumnLayout {
    id: row
    required property LanguageSettingsRowModel model
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AppIcon {
            Layout.preferredWidth: 20
            name: "preferences-desktop-locale-symbolic"
        }
        Label {
            Layout.fillWidth: true
            text: row.model.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.headingSize
        }
        // A segmented picker of toggle buttons, one per language: tab
        // buttons would give screen readers page tabs they cannot press.
        AppSegmentedControl {
            objectName: row.model.accessibilityIdentifier
            Layout.preferredWidth: 205
            Repeater {
                model: row.model.segments
                delegate: AppSegmentButton {
                    required property int index
                    required property string modelData
                    objectName: "languageOption-" + index
                    text: modelData
                    checked: index === row.model.currentIndex
                    onClicked: row.model.select(index)
                }
            }
        }
    }
    NoteLabel { text: row.model.note; font.pixelSize: Theme.smallSize }
    NoteLabel { text: row.model.saveFailedNote; tone: "red"; font.pixelSize: Theme.smallSize }
}
