pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The message of the last connection attempt, in red beside a warning sign.
// A message the program does not know came from the engine or a service:
// its redacted original text waits behind a disclosure.
ColumnLayout {
    id: message
    required property FirstRunViewModel model
    required property color secondaryColor
    property bool expanded: false

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Label {
            Layout.alignment: Qt.AlignTop
            text: "⚠"
            font.pixelSize: Theme.bodySize
            color: Theme.errorText
            Accessible.ignored: true
        }
        Label {
            objectName: "setupMessageText"
            Layout.fillWidth: true
            text: message.model.messageText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
            color: Theme.errorText
        }
    }
    AbstractButton {
        id: disclosure
        FocusRing { shown: disclosure.visualFocus }
        objectName: "setupOriginalMessageDisclosure"
        DisclosureState { expanded: message.expanded }
        Accessible.name: message.model.originalMessageLabel
        visible: message.model.hasOriginalMessage
        padding: 0
        checkable: true
        checked: message.expanded
        onToggled: message.expanded = checked
        contentItem: Row {
            spacing: 4
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: disclosure.checked ? "pan-down-symbolic" : "pan-end-symbolic"
                size: Theme.smallSize
                color: message.secondaryColor
            }
            Label {
                text: message.model.originalMessageLabel
                textFormat: Text.PlainText
                font.pixelSize: Theme.smallSize
                color: message.secondaryColor
            }
        }
    }
    // Selectable, so the student can copy it into a question to support;
    // it is already redacted.
    TextEdit {
        objectName: "setupOriginalMessage"
        Layout.fillWidth: true
        visible: message.model.hasOriginalMessage && message.expanded
        text: message.model.originalMessage
        textFormat: TextEdit.PlainText
        readOnly: true
        // Read as the text it shows: Qt Quick leaves a text edit without
        // Accessible properties out of the accessibility tree.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        selectByMouse: true
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font.pixelSize: Theme.smallSize
        color: message.secondaryColor
    }
}
