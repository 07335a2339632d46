import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts

// A labelled pop-up picker of a meeting under review.
RowLayout {
    id: picker
    required property string label
    required property var options
    required property int selected
    // What the picker sets (an item under review), said after its label to
    // screen readers only: every card's "Grading category" then names its item.
    property string target: ""
    property alias combo: box
    signal picked(int index)
    spacing: 6

    Label {
        text: picker.label
        textFormat: Text.PlainText
    }
    AppComboBox {
        id: box
        objectName: picker.objectName + "Box"
        Layout.fillWidth: true
        Layout.minimumWidth: 120
        model: picker.options
        currentIndex: picker.selected
        Accessible.name: picker.target === "" ? picker.label : picker.label + " · " + picker.target
        onActivated: (index) => picker.picked(index)
    }
}
