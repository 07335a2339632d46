pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The announcements window: the check button, what the checks do, the
// status of the last check and one card per active announcement.
ApplicationWindow {
    id: window
    required property AnnouncementsViewModel model
    width: 650
    height: 570
    visible: false
    title: model.title

    SystemPalette { id: palette }
    Tones { id: tones }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Label {
                    objectName: "announcementsTitle"
                    text: window.model.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.itemTitleSize
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillWidth: true }
                AppButton {
                    objectName: "announcementsCheckButton"
                    text: window.model.checkButton
                    enabled: window.model.checkEnabled
                    onClicked: window.model.checkNow()
                }
            }
            NoteLabel {
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: window.model.explanation
            }
            NoteLabel {
                objectName: "announcementsEmptyText"
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: window.model.emptyText
            }
            NoteLabel {
                objectName: "announcementsStatusText"
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: window.model.statusText
                tone: window.model.statusWarns ? "orange" : "secondary"
                font.pixelSize: Theme.smallSize
            }
            Repeater {
                model: window.model.cards
                AnnouncementCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    downloadButton: window.model.downloadButton
                    dismissButton: window.model.dismissButton
                    onDownloadRequested: id => window.model.openDownload(id)
                    onDismissRequested: id => window.model.dismiss(id)
                }
            }
            Item { Layout.preferredHeight: 12 }
        }
    }
}
