import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The sheet that offers an important update once: its title and body, the
// download button when the update offers a link, and "later". When no
// browser took the download it stays with the download's address.
AppSheet {
    id: alert
    title: alert.presenter.alertTitle
    required property ProductAnnouncementWindow presenter
    objectName: "announcementAlert"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 40 : 440)
    padding: 20
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: presenter.presenting
    onWantedChanged: wanted ? open() : close()

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "announcementAlertTitle"
            Layout.fillWidth: true
            text: alert.presenter.alertTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            text: alert.presenter.alertBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "announcementAlertLater"
                text: alert.presenter.laterButton
                onClicked: alert.presenter.respond(1001)
            }
            AppButton {
                objectName: "announcementAlertDownload"
                visible: alert.presenter.downloadButton !== ""
                text: alert.presenter.downloadButton
                highlighted: true
                onClicked: alert.presenter.respond(1000)
            }
        }
        // No browser opened the download: say so, and offer its address.
        UnopenedLinkNote {
            note: alert.presenter.unopenedLinkNote
            address: alert.presenter.unopenedLinkAddress
            copyLabel: alert.presenter.copyAddressLabel
            onCopyClicked: alert.presenter.copyUnopenedLinkAddress()
        }
    }
}
