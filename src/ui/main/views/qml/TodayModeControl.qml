pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The Simple / Detailed switch of the Today layout.
Row {
    id: control
    required property TodayPageModel model
    readonly property var editor: model.editor
    objectName: "fusion-today-mode"
    spacing: 0
    width: 145
    Accessible.role: Accessible.PageTabList
    Accessible.name: editor.modeLabel

    Repeater {
        model: [false, true]
        delegate: Button {
            id: segment
            required property bool modelData
            objectName: "fusion-today-mode-" + (segment.modelData ? "detailed" : "simple")
            width: control.width / 2
            checkable: true
            checked: control.editor.isDetailed === segment.modelData
            text: segment.modelData ? control.editor.detailed : control.editor.simple
            font.pixelSize: Theme.smallSize
            Accessible.name: segment.text
            onClicked: control.model.setDetailed(segment.modelData)
        }
    }
}
