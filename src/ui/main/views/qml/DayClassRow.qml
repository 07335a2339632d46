pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// One class of the selected day; a click opens its class session sheet.
Surface {
    id: row
    required property DayViewModel day
    required property var modelData
    required property int index
    spacing: 8

    TapHandler { onTapped: row.day.openClass(row.index) }

    NoteLabel { text: row.modelData.heading; tone: "primary"; font.pixelSize: 15; font.weight: Font.DemiBold }
    NoteLabel { text: row.modelData.timeLine; tone: "primary"; font.pixelSize: 14 }
    NoteLabel { text: row.modelData.note; font.pixelSize: 12 }
    NoteLabel { text: row.modelData.prepLine }
    LinkButton {
        objectName: "dayClassRequirements"
        text: row.modelData.button
        onClicked: row.day.openClass(row.index)
    }
}
