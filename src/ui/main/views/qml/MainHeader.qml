pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// Title and subtitle of the page, the sync status label with its details,
// the quick Canvas check (Ctrl+R) and help.
Rectangle {
    id: header
    required property MainViewModel frame
    required property TodayPageModel today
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
        // The student Today page's Simple / Detailed switch.
        TodayModeControl {
            visible: header.today.shown
            model: header.today
        }
        SyncStatusLabel {
            objectName: "headerSyncStatusLabel"
            Layout.maximumWidth: 300
            model: header.frame.syncLabel
        }
        ToolButton {
            id: quickCheck
            objectName: "quickCheckButton"
            implicitWidth: 36
            text: "↻"
            font.pixelSize: 16
            enabled: header.frame.quickCheckEnabled
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: header.frame.quickCheckAccessibleName
            Accessible.description: header.frame.quickCheckTooltip
            Accessible.onPressAction: header.frame.quickCheck()
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: header.frame.quickCheckTooltip
            onClicked: header.frame.quickCheck()
            Shortcut {
                sequence: "Ctrl+R"
                enabled: quickCheck.enabled
                onActivated: header.frame.quickCheck()
            }
        }
        ToolButton {
            objectName: "headerHelpButton"
            implicitWidth: 36
            text: "?"
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: header.frame.helpAccessibleName
            Accessible.onPressAction: header.frame.showHelp()
            ToolTip.visible: hovered || visualFocus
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
