pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Today card: content padded 24 on white, rounded 16, with a hairline.
Rectangle {
    id: card
    default property alias content: inner.data
    property alias spacing: inner.spacing
    property real minimumContentHeight: 0
    // The next-class card's teal bar along its top edge.
    property bool accentBar: false
    implicitHeight: Math.max(inner.implicitHeight, minimumContentHeight) + 2 * Theme.cardPadding
    // Cards take the width their row gives them; wrapped text must not feed
    // its width back into the row.
    implicitWidth: 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.card
    border.color: Theme.line
    border.width: 1

    Rectangle {
        visible: card.accentBar
        x: 14
        width: card.width - 28
        height: 4
        radius: 3
        color: Theme.teal
    }
    ColumnLayout {
        id: inner
        x: Theme.cardPadding
        y: Theme.cardPadding
        width: card.width - 2 * Theme.cardPadding
        spacing: 15
    }
}
