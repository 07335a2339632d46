pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The undo bar over the bottom of the window while a task just marked
// complete can still be taken back.
Rectangle {
    id: bar
    required property CompletionSnackbarModel model
    visible: model.visible
    implicitWidth: Math.min(row.implicitWidth + 32, 580)
    implicitHeight: row.implicitHeight + 32
    radius: 12
    color: palette.base
    border.color: Qt.rgba(palette.text.r, palette.text.g, palette.text.b, 0.12)
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: model.accessibilityLabel

    SystemPalette { id: palette }
    Tones { id: tones }

    // The shadow: black at 10 % opacity, 3 points down.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: parent.radius
        color: Theme.snackbarShadow
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Label {
            text: "✓ " + bar.model.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: tones.color("green")
        }
        Label {
            Layout.fillWidth: true
            Layout.maximumWidth: 300
            text: bar.model.taskTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            color: palette.placeholderText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        LinkButton {
            objectName: "completionUndo"
            text: bar.model.undoButton
            pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
            onClicked: bar.model.undo()
        }
    }
}
