import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One text field of a meeting under review: shows the draft's value and
// hands every change straight back (there is no separate commit).
AppTextField {
    id: field
    required property string value
    signal edited(string text)
    Layout.fillWidth: true
    text: value
    selectByMouse: true
    Accessible.name: placeholderText
    onTextEdited: field.edited(field.text)
}
