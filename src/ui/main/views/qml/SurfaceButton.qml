pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A whole card that acts as one button (a feed row, a class of the day):
// the card look of Surface, a ring while it has the keyboard focus, and the
// button's ways in: a click, Tab then Space, Enter or Return, and a screen
// reader's press action. `text` is its name to screen readers and is not
// drawn; the content is laid out in a column like Surface's.
AbstractButton {
    id: card
    FocusRing { shown: card.visualFocus; controlRadius: Theme.cardRadius }
    // A row that moved under the pointer, or whose entry changed under it,
    // takes no double click's second press.
    ArrivalGuard { anchors.fill: parent; subject: card.Accessible.name }
    default property alias content: inner.data
    property alias columnSpacing: inner.spacing
    padding: 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    // Qt runs this handler whether or not the button is enabled.
    Accessible.onPressAction: if (card.enabled) card.clicked()

    implicitWidth: inner.implicitWidth + leftPadding + rightPadding
    implicitHeight: inner.implicitHeight + topPadding + bottomPadding

    // A plain child rather than the content item, which QML builds late and
    // which could then not hold the column the content goes into.
    ColumnLayout {
        id: inner
        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        height: card.availableHeight
        spacing: 12
    }
    background: Rectangle {
        radius: Theme.cardRadius
        color: card.hovered ? Theme.background : Theme.card
        border.color: card.hovered ? Theme.strongLine : Theme.line
    }
}
