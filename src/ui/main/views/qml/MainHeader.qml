pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// Title and subtitle of the page, the sync status sentence, the quick
// Canvas check (Ctrl+R) and help.
Rectangle {
    id: header
    required property MainViewModel frame
    implicitHeight: 84
    color: palette.window

    SystemPalette { id: palette }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 20
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: header.frame.headerTitle
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: header.frame.headerSubtitle
                textFormat: Text.PlainText
                color: palette.placeholderText
                elide: Text.ElideRight
            }
        }
        Label {
            Layout.maximumWidth: 260
            text: header.frame.syncStatus
            textFormat: Text.PlainText
            color: palette.placeholderText
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        ToolButton {
            id: quickCheck
            implicitWidth: 36
            text: "↻"
            font.pixelSize: 16
            enabled: header.frame.quickCheckEnabled
            ToolTip.visible: hovered
            ToolTip.text: header.frame.quickCheckTooltip
            onClicked: header.frame.quickCheck()
            Shortcut {
                sequence: "Ctrl+R"
                enabled: quickCheck.enabled
                onActivated: header.frame.quickCheck()
            }
        }
        ToolButton {
            implicitWidth: 36
            text: "?"
            ToolTip.visible: hovered
            ToolTip.text: header.frame.helpLabel
            onClicked: header.frame.showHelp()
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: palette.mid
        opacity: 0.5
    }
}
