pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Fernwhistle.Main

// The program's pop-up picker, drawn like its text fields: white with the
// theme's border (accent while open or focused), a chevron from the icon
// theme, and a pop-up list on the sheets' white card. Keyboard and screen
// readers work as for any combo box; the ring shows while the keyboard
// brought the focus here. The caller names it after its label.
ComboBox {
    id: control
    objectName: "appComboBox"
    font.pixelSize: Theme.bodySize
    leftPadding: Theme.buttonVerticalPadding
    rightPadding: Theme.buttonVerticalPadding + Theme.iconSize + 4
    hoverEnabled: true

    contentItem: Label {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: AppIcon {
        x: control.width - width - Theme.buttonVerticalPadding
        y: (control.height - height) / 2
        name: "pan-down-symbolic"
        color: control.enabled ? Theme.accent : Theme.secondary
    }
    background: Rectangle {
        objectName: "appComboBoxFrame"
        implicitWidth: 120
        implicitHeight: Theme.iconSize * 2
        radius: Theme.buttonRadius - 2
        color: control.hovered && control.enabled ? Theme.selection : Theme.card
        border.width: 1
        border.color: control.activeFocus || control.popup.visible ? Theme.accent : Theme.strongLine
        opacity: control.enabled ? 1 : 0.42
    }
    delegate: ItemDelegate {
        id: row
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textAt(index)
        highlighted: control.highlightedIndex === index
        font.pixelSize: Theme.bodySize
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        contentItem: Label {
            text: row.text
            textFormat: Text.PlainText
            font: row.font
            color: Theme.ink
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.buttonRadius - 2
            color: row.highlighted || row.hovered ? Theme.selection : "transparent"
        }
    }
    // The style's own list stays inside the pop-up; only its place and its
    // card change.
    popup.objectName: "appComboBoxPopup"
    popup.y: control.height + 2
    popup.padding: 4
    popup.background: Rectangle {
        radius: Theme.buttonRadius
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }
    FocusRing { shown: control.visualFocus; controlRadius: Theme.buttonRadius - 2 }
}
