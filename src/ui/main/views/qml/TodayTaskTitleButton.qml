import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// A task's title as a plain button that opens the task. It grows to show
// every line of the title unless the caller sets a line limit (the focus
// header's large title); the page values keep the title to a bounded length.
AbstractButton {
    id: button
    FocusRing { shown: button.visualFocus }
    // A title that moved under the pointer, or whose task changed under it,
    // takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: button.Accessible.name }
    // 0 for no limit.
    property int maximumLineCount: 0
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
        maximumLineCount: button.maximumLineCount > 0 ? button.maximumLineCount : 2147483647
        elide: button.maximumLineCount > 0 ? Text.ElideRight : Text.ElideNone
        font.underline: button.hovered
    }
}
