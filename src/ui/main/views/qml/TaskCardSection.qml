pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// A titled list of task cards, or its empty line.
ColumnLayout {
    id: section
    required property string title
    required property string emptyText
    required property TaskCardListModel cards
    spacing: 8

    SystemPalette { id: palette }

    Label {
        text: section.title
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    Label {
        visible: section.cards.count === 0 && section.emptyText !== ""
        text: section.emptyText
        textFormat: Text.PlainText
        color: palette.placeholderText
    }
    Repeater {
        model: section.cards
        delegate: TaskCard {
            Layout.fillWidth: true
        }
    }
}
