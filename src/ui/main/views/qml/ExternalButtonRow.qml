pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The borderless buttons of a platform header or a connection row.
RowLayout {
    id: buttonRow
    // The externalButton values.
    required property var buttons
    // What the buttons act on (the platform and course), said after each
    // button's title to screen readers.
    property string target: ""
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
            Accessible.name: buttonRow.target === "" ? modelData.title : modelData.title + " · " + buttonRow.target
            onClicked: buttonRow.pressed(modelData.index)
        }
    }
}
