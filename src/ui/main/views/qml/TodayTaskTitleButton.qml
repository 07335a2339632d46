import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A task's title as a plain button that opens the task.
AbstractButton {
    id: button
    FocusRing { shown: button.visualFocus }
    property int maximumLineCount: 2
    padding: 0
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (button.enabled) button.clicked()
    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.font.pixelSize
        font.weight: button.font.weight
        color: Theme.ink
        wrapMode: Text.Wrap
        maximumLineCount: button.maximumLineCount
        elide: Text.ElideRight
        font.underline: button.hovered
    }
}
