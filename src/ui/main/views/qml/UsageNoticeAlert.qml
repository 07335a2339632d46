import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The usage-statistics notice as a sheet: nothing is collected before it is
// answered. Escape closes it without an answer, which leaves it required.
AppSheet {
    id: notice
    title: notice.presenter.message
    required property ProductPrivacyWindow presenter
    objectName: "usageNotice"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 40 : 480)
    height: Math.min(implicitHeight, notice.roomHeight - 16)
    padding: 20
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Theme.modalDim }

    readonly property bool wanted: presenter.presenting
    onWantedChanged: wanted ? open() : close()
    onClosed: presenter.respond(0)

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "usageNoticeTitle"
            Layout.fillWidth: true
            text: notice.presenter.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headingSize
            font.weight: Font.DemiBold
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: SheetScrollBar {}
            Layout.preferredHeight: Math.min(contentHeight, 260)
            contentWidth: availableWidth
            Label {
                objectName: "usageNoticeText"
                width: parent ? parent.width : 0
                text: notice.presenter.informativeText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "usageNoticeOff"
                text: notice.presenter.secondButton
                onClicked: notice.presenter.respond(1001)
            }
            AppButton {
                objectName: "usageNoticeOn"
                text: notice.presenter.firstButton
                highlighted: true
                onClicked: notice.presenter.respond(1000)
            }
        }
    }
}
