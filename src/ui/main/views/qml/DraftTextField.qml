import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One text field of a meeting under review: shows the draft's value and
// hands every change straight back (there is no separate commit). Its
// placeholder names it while it is empty; once it holds a value a small
// caption on its top edge goes on naming it ("10:00" alone says neither
// start nor end). The caption is the field's name alone ("开始"): the
// placeholder's example ("开始 14:00") above a value would read as one.
AppTextField {
    id: field
    required property string value
    required property string caption
    // A compact entry's field: closer round its text.
    property bool compact: false
    signal edited(string text)
    Layout.fillWidth: true
    text: value
    selectByMouse: true
    Accessible.name: placeholderText
    topPadding: caption.implicitHeight + (field.compact ? 1 : 4)
    bottomPadding: field.compact ? 1 : 4
    onTextEdited: field.edited(field.text)

    Label {
        id: caption
        objectName: "draftFieldCaption"
        x: field.leftPadding
        y: field.compact ? 1 : 3
        width: field.width - field.leftPadding - field.rightPadding
        visible: field.text !== ""
        text: field.caption
        textFormat: Text.PlainText
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
        elide: Text.ElideRight
    }
}
