pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The feed of recent important changes, in the store's order.
PageColumn {
    id: page
    required property ActivityListModel feed
    columnSpacing: 12

    EmptyStateView {
        Layout.fillWidth: true
        visible: page.feed.count === 0
        title: page.feed.emptyTitle
        detail: page.feed.emptyDetail
    }
    Repeater {
        model: page.feed
        delegate: ActivityRow {
            Layout.fillWidth: true
            feed: page.feed
        }
    }
}
