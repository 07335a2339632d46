import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A task's published score above its grading significance. `value` is
// taskGradingValue.
ColumnLayout {
    id: view
    required property var value
    signal linkChosen(string url)
    signal helpChosen()
    spacing: 5

    Label {
        visible: text !== ""
        text: view.value.score ?? ""
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
    }
    GradingSignificanceView {
        Layout.fillWidth: true
        value: view.value.significance ?? ({})
        onLinkChosen: url => view.linkChosen(url)
        onHelpChosen: view.helpChosen()
    }
}
