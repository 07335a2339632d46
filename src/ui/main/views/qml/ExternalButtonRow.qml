pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Fernwhistle.Main

// The borderless buttons of a platform header or a connection row.
RowLayout {
    id: buttonRow
    // The externalButton values.
    required property var buttons
    signal pressed(int button)
    visible: buttons.length > 0
    spacing: 10
    Repeater {
        model: buttonRow.buttons
        LinkButton {
            required property externalButton modelData
            objectName: "externalButton-" + modelData.index
            text: modelData.title
            enabled: modelData.enabled
            Accessible.name: modelData.title
            onClicked: buttonRow.pressed(modelData.index)
        }
    }
}
