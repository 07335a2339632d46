pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One active announcement: its title and body, the offered version and the
// digest of an update, and its buttons.
Rectangle {
    id: card
    required property string cardId
    required property string title
    required property string body
    required property string versionLine
    required property string digestLine
    required property bool hasDownload
    required property string downloadButton
    required property string dismissButton
    // When no browser opened this card's download: what shows under it.
    property string unopenedNote
    property string unopenedAddress
    property string copyAddressLabel
    signal downloadRequested(string id)
    signal copyAddressRequested()
    signal dismissRequested(string id)

    objectName: "announcementCard-" + cardId
    implicitHeight: content.implicitHeight + 36
    radius: 12
    color: Theme.card
    border.width: 1
    border.color: Theme.neutralBorder

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
        }
        SelectableText {
            Layout.fillWidth: true
            text: card.body
        }
        NoteLabel {
            text: card.versionLine
            font.pixelSize: Theme.smallSize
        }
        SelectableText {
            Layout.fillWidth: true
            visible: card.digestLine !== ""
            text: card.digestLine
            font.family: "monospace"
            font.pixelSize: Theme.tinySize
        }
        RowLayout {
            Layout.fillWidth: true
            AppButton {
                objectName: "announcementDownload-" + card.cardId
                visible: card.hasDownload
                text: card.downloadButton
                // Every card has these buttons: each names its announcement.
                Accessible.name: text + " · " + card.title
                onClicked: card.downloadRequested(card.cardId)
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "announcementDismiss-" + card.cardId
                text: card.dismissButton
                target: card.title
                onClicked: card.dismissRequested(card.cardId)
            }
        }
        UnopenedLinkNote {
            note: card.unopenedNote
            address: card.unopenedAddress
            copyLabel: card.copyAddressLabel
            onCopyClicked: card.copyAddressRequested()
        }
    }
}
