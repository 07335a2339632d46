pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The address and token fields, the help link, the token note, the message
// of the last attempt and the connect button.
ColumnLayout {
    id: form
    required property FirstRunViewModel model
    required property color secondaryColor
    required property color linkColor
    required property color accentColor
    required property color accentTextColor
    required property color textColor

    spacing: 14

    Label {
        text: form.model.addressLabel
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
    }
    AppTextField {
        objectName: "setupAddressField"
        Layout.fillWidth: true
        topPadding: 7
        bottomPadding: 7
        enabled: !form.model.connecting
        text: form.model.setupURL
        placeholderText: form.model.addressPlaceholder
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextEdited: form.model.setupURL = text
        // Return connects, as the connect button does.
        onAccepted: form.model.connectToCanvas()
        Accessible.name: form.model.addressLabel
    }
    Label {
        text: form.model.tokenLabel
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
    }
    AppTextField {
        objectName: "setupTokenField"
        Layout.fillWidth: true
        topPadding: 7
        bottomPadding: 7
        enabled: !form.model.connecting
        text: form.model.setupToken
        placeholderText: form.model.tokenPlaceholder
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: form.model.setupToken = text
        onAccepted: form.model.connectToCanvas()
        // Qt Quick drops the accessible name of a password field: the
        // program's own interface for it reads this one.
        property string accessibleLabel: form.model.tokenLabel
    }
    FirstRunLink {
        text: form.model.helpLinkLabel
        color: form.linkColor
        onClicked: form.model.openHelp()
    }
    Label {
        Layout.fillWidth: true
        text: form.model.tokenNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.bodySize
        color: form.secondaryColor
    }
    FirstRunMessage {
        Layout.fillWidth: true
        visible: form.model.hasMessage
        model: form.model
        secondaryColor: form.secondaryColor
    }
    // The prominent button: the accent colour while it can be pressed; while
    // a connection runs it is disabled but its stage text stays readable.
    AppButton {
        objectName: "setupConnectButton"
        Layout.fillWidth: true
        enabled: !form.model.connecting
        highlighted: true
        text: form.model.connectLabel
        topPadding: 9
        bottomPadding: 9
        palette.button: enabled ? form.accentColor : form.palette.button
        palette.buttonText: enabled ? form.accentTextColor : form.textColor
        onClicked: form.model.connectToCanvas()
    }
}
