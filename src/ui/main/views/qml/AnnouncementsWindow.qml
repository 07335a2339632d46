pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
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
    // The main window's own surface, not the style's grey.
    color: Theme.background

    SystemPalette { id: palette }

    WindowCloseKeys {}
    Tones { id: tones }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        // Only while there is more to scroll to, as in the sheets.
        ScrollBar.vertical: SheetScrollBar { objectName: "announcementsScrollBar"; parent: scroller }

        ColumnLayout {
            width: scroller.availableWidth
            // At least the window's height: with no announcement to show, its
            // message fills the room under the explanation instead of
            // leaving most of the window blank.
            height: Math.max(implicitHeight, scroller.availableHeight)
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
            // Above the list or its empty state, where it is read before them.
            NoteLabel {
                objectName: "announcementsStatusText"
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: window.model.statusText
                tone: window.model.statusWarns ? "orange" : "secondary"
                font.pixelSize: Theme.smallSize
            }
            Rectangle {
                objectName: "announcementsEmptyState"
                visible: window.model.emptyText !== ""
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: emptyContent.implicitHeight + 2 * Theme.cardPadding
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 6
                radius: 12
                color: Theme.card
                border.width: 1
                border.color: Theme.neutralBorder

                ColumnLayout {
                    id: emptyContent
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.cardPadding
                    spacing: 12
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "preferences-system-notifications-symbolic"
                        size: 2 * Theme.iconSize
                    }
                    NoteLabel {
                        objectName: "announcementsEmptyText"
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Theme.headingSize
                        text: window.model.emptyText
                    }
                }
            }
            Repeater {
                model: window.model.cards
                AnnouncementCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    downloadButton: window.model.downloadButton
                    dismissButton: window.model.dismissButton
                    unopenedNote: window.model.unopenedLinkPlace === cardId ? window.model.unopenedLinkNote : ""
                    unopenedAddress: window.model.unopenedLinkAddress
                    copyAddressLabel: window.model.copyAddressLabel
                    onDownloadRequested: id => window.model.openDownload(id)
                    onCopyAddressRequested: window.model.copyUnopenedLinkAddress()
                    onDismissRequested: id => window.model.dismiss(id)
                }
            }
            // Takes the room left under the cards; the empty state takes it
            // when there are none.
            Item {
                Layout.preferredHeight: 12
                Layout.fillHeight: window.model.emptyText === ""
            }
        }
    }
}
