pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The rows of the Today layout sheet: title and Close, the mode, one row
// per optional module with its checkbox and arrows, and the reset button.
ScrollView {
    id: sheet
    ScrollBar.vertical: SheetScrollBar { parent: sheet }
    objectName: "fusion-layout-editor"
    required property TodayPageModel model
    readonly property todayLayoutEditor editor: model.editor
    contentWidth: availableWidth
    implicitHeight: contentHeight
    ColumnLayout {
        x: 24
        width: parent.width - 48
        spacing: 18
        SheetHeader {
            title: sheet.editor.title
            closeText: sheet.editor.close
            closeName: "fusion-layout-close"
            onCloseRequested: sheet.model.closeEditor()
        }
        TodayModeControl { model: sheet.model }
        FusionText { Layout.fillWidth: true; text: sheet.editor.note; secondary: true }
        // Bound by position, so the rows (and the focus in them) stay
        // while the layout changes under them.
        Repeater {
            model: sheet.editor.rows.length
            delegate: Rectangle {
                id: row
                required property int index
                readonly property todayLayoutRow modelData: sheet.editor.rows[index]
                Layout.fillWidth: true
                implicitHeight: rowContent.implicitHeight + 24
                radius: 9
                color: Theme.background
                RowLayout {
                    id: rowContent
                    x: 12
                    y: 12
                    width: row.width - 24
                    spacing: 12
                    AppCheckBox {
                        id: visibility
                        objectName: "fusion-module-" + row.modelData.module
                        Layout.fillWidth: true
                        text: row.modelData.title
                        checked: row.modelData.checked
                        font.pixelSize: Theme.smallSize
                        Accessible.name: text
                        onToggled: {
                            sheet.model.setModuleVisible(row.modelData.module, visibility.checked)
                            visibility.checked = Qt.binding(() => row.modelData.checked)
                        }
                    }
                    AppButton {
                        id: moveUp
                        objectName: "fusion-move-up-" + row.modelData.module
                        text: "↑"
                        implicitWidth: 32
                        enabled: row.modelData.upEnabled
                        Accessible.name: row.modelData.upLabel
                        HoverToolTip { control: moveUp; text: row.modelData.upLabel }
                        onClicked: sheet.model.moveModule(row.modelData.module, -1)
                    }
                    AppButton {
                        id: moveDown
                        objectName: "fusion-move-down-" + row.modelData.module
                        text: "↓"
                        implicitWidth: 32
                        enabled: row.modelData.downEnabled
                        Accessible.name: row.modelData.downLabel
                        HoverToolTip { control: moveDown; text: row.modelData.downLabel }
                        onClicked: sheet.model.moveModule(row.modelData.module, 1)
                    }
                }
            }
        }
        FusionText { Layout.fillWidth: true; text: sheet.editor.saveFailed; color: Theme.red; font.pixelSize: Theme.captionSize }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "fusion-layout-reset"
                text: sheet.editor.reset
                implicitWidth: 160
                onClicked: sheet.model.resetLayout()
            }
        }
    }
}
