pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One official schedule entry: title, time, the engine's reason, the link
// to the official schedule and, inside its window, "Details".
ColumnLayout {
    id: row
    required property int index
    required property officialEntryRow modelData
    property bool historical: false
    // The view's offer for a link no browser opened, and this row's
    // schedule link's place in it.
    property UnopenedLinkOffer offer: null
    property string place
    signal scheduleOpened(int index)
    signal detailsOpened(int index)
    Layout.fillWidth: true
    Layout.topMargin: 5
    Layout.bottomMargin: 5
    spacing: 5

    NoteLabel {
        text: row.modelData.title
        tone: "primary"
        font.pixelSize: Theme.headingSize
        font.weight: row.historical ? Font.Normal : Font.Medium
    }
    NoteLabel { text: row.modelData.time; tone: "primary" }
    NoteLabel { text: row.modelData.reason }
    LinkButton {
        text: row.modelData.scheduleLink
        onClicked: row.scheduleOpened(row.index)
    }
    UnopenedLinkNote { offer: row.offer; place: row.place }
    LinkButton {
        text: row.modelData.detailsButton
        onClicked: row.detailsOpened(row.index)
    }
}
