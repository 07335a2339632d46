pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A class of today with explicit preparation or class requirements; a
// click opens its class session sheet.
AbstractButton {
    id: row
    FocusRing { shown: row.visualFocus; controlRadius: 14 }
    Accessible.onPressAction: clicked()
    required property classRequirement modelData
    required property int index
    signal chosen(int index)
    padding: 0
    onClicked: row.chosen(row.index)
    Accessible.name: modelData.courseCode

    Tones { id: tones }

    contentItem: Surface {
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                NoteLabel { text: row.modelData.courseCode; tone: "primary"; font.pixelSize: Theme.emphasisSize; font.weight: Font.DemiBold }
                NoteLabel { text: row.modelData.line; tone: "primary" }
            }
            Label {
                text: row.modelData.button
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                color: tones.color("accent")
            }
        }
    }
    background: Item {}
    ArrivalGuard { anchors.fill: parent; subject: row.Accessible.name }
}
