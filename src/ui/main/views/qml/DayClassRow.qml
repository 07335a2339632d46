pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One class of the selected day; a click, Space, Enter or Return or a
// screen reader's press opens its class session sheet.
SurfaceButton {
    id: row
    required property DayViewModel day
    required property dayClass modelData
    required property int index
    columnSpacing: 8

    objectName: "dayClassRow-" + row.index
    text: row.modelData.heading
    onClicked: row.day.openClass(row.index)

    NoteLabel { text: row.modelData.heading; tone: "primary"; font.pixelSize: Theme.emphasisSize; font.weight: Font.DemiBold }
    NoteLabel { text: row.modelData.timeLine; tone: "primary"; font.pixelSize: Theme.headingSize }
    NoteLabel { text: row.modelData.note; font.pixelSize: Theme.smallSize }
    NoteLabel { text: row.modelData.prepLine }
    LinkButton {
        objectName: "dayClassRequirements"
        text: row.modelData.button
        target: row.modelData.heading
        onClicked: row.day.openClass(row.index)
    }
}
