pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Simple / Detailed switch of the Today layout, 145 wide wherever a
// layout places it.
Item {
    id: control
    required property TodayPageModel model
    readonly property todayLayoutEditor editor: model.editor
    readonly property int fixedWidth: 145
    objectName: "fusion-today-mode"
    implicitWidth: fixedWidth
    implicitHeight: segments.implicitHeight
    Layout.minimumWidth: fixedWidth
    Layout.maximumWidth: fixedWidth
    Accessible.role: Accessible.PageTabList
    Accessible.name: editor.modeLabel

    AppSegmentedControl {
        id: segments
        width: control.fixedWidth
        Repeater {
            model: [false, true]
            delegate: AppSegmentButton {
                id: segment
                required property bool modelData
                objectName: "fusion-today-mode-" + (segment.modelData ? "detailed" : "simple")
                checked: control.editor.isDetailed === segment.modelData
                text: segment.modelData ? control.editor.detailed : control.editor.simple
                font.pixelSize: Theme.smallSize
                onClicked: control.model.setDetailed(segment.modelData)
            }
        }
    }
}
