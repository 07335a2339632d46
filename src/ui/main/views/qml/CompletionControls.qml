pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The completion choices of one task for its current state, and the
// store's last completion error under them. Nothing at all when the task
// offers no choice.
ColumnLayout {
    id: controls
    required property completionControls model
    // The task the choices act on, said after each choice to screen
    // readers only: every card's "Ignore" then names its task.
    property string target: ""
    signal actionChosen(string action)
    visible: model.visible
    spacing: 6

    Tones { id: tones }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        enabled: controls.model.enabled

        Label {
            visible: controls.model.stateText !== ""
            text: (controls.model.stateGlyph !== "" ? controls.model.stateGlyph + " " : "") + controls.model.stateText
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            color: tones.color(controls.model.stateTone)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: controls.model.buttons
            delegate: AppButton {
                id: choice
                required property completionButton modelData
                objectName: "completion-" + modelData.action
                flat: true
                text: (modelData.glyph !== "" ? modelData.glyph + " " : "") + modelData.text
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                palette.buttonText: tones.color(modelData.tone)
                Accessible.name: controls.target === "" ? text : text + " · " + controls.target
                HoverToolTip { control: choice; text: choice.modelData.tooltip }
                onClicked: controls.actionChosen(modelData.action)
            }
        }
        Item { Layout.fillWidth: controls.model.stateText === "" }
    }
    NoteLabel {
        objectName: "completionError"
        text: controls.model.errorLine
        tone: "orange"
    }
}
