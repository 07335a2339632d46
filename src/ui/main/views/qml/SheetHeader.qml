import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The one header row of every sheet: its title at the leading edge, then,
// at the trailing edge, the help button when the sheet has help and the
// button that closes it. Each sheet brings its own title and button texts
// and closes itself on Escape through its close policy; the header only
// asks. A sheet without a close button of its own (one that is left by its
// answer buttons) leaves `closeText` empty.
RowLayout {
    id: header
    objectName: "sheetHeader"
    required property string title
    // The large title of a sheet that leads with its own name (the task
    // details); the others use the heading size.
    property bool prominent: false
    property string closeText: ""
    property string closeName: "sheetHeaderClose"
    // The help button's name to screen readers and its tooltip; no help
    // button while empty.
    property string helpText: ""
    property string helpName: "sheetHeaderHelp"
    signal closeRequested()
    signal helpRequested()
    Layout.fillWidth: true
    spacing: 10

    Label {
        objectName: "sheetHeaderTitle"
        Layout.fillWidth: true
        text: header.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        // The row is as tall as its tallest control; a one-line title sits
        // on the close button's middle, whatever height its box is given.
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: header.prominent ? Theme.sheetTitleSize : Theme.cardTitleSize
        font.weight: header.prominent ? Font.Bold : Font.DemiBold
        color: Theme.ink
        Accessible.role: Accessible.Heading
    }
    AppToolButton {
        id: helpButton
        objectName: header.helpName
        visible: header.helpText !== ""
        text: header.helpText
        icon.name: "help-browser-symbolic"
        Accessible.name: header.helpText
        HoverToolTip { control: helpButton; text: header.helpText }
        onClicked: header.helpRequested()
    }
    AppButton {
        objectName: header.closeName
        visible: header.closeText !== ""
        text: header.closeText
        onClicked: header.closeRequested()
    }
}
