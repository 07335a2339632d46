pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A titled list of task cards with its count, and its empty line.
ColumnLayout {
    id: section
    required property string title
    required property string emptyText
    required property TaskCardListModel cards
    property int count: cards.count
    default property alias extraRows: extra.data
    spacing: 12

    SystemPalette { id: palette }

    SectionHeader {
        Layout.fillWidth: true
        visible: section.title !== ""
        title: section.title
        count: section.count
    }
    NoteLabel { text: section.emptyText }
    Repeater {
        model: section.cards
        delegate: TaskCard {
            Layout.fillWidth: true
            cards: section.cards
        }
    }
    ColumnLayout {
        id: extra
        Layout.fillWidth: true
        spacing: 12
    }
}
