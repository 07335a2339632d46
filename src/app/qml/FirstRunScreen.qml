pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The first-run connection screen, shown in place of the main content until
// the first Canvas connection has finished. One centred column, at most 440
// wide; it scrolls when the window is too short for it.
Rectangle {
    id: screen
    objectName: "firstRunScreen"
    required property FirstRunViewModel model

    color: colors.window
    Component.onCompleted: screen.model.screenShown()

    SystemPalette { id: colors; colorGroup: SystemPalette.Active }

    // Escape goes back to the app when there is one to go back to.
    Shortcut {
        sequence: "Escape"
        enabled: screen.model.canCancel
        onActivated: screen.model.cancel()
    }

    // A flickable with an overlaid scroll bar rather than a ScrollView: the
    // bar then takes no width from the column, so the column's height never
    // feeds back into its own width.
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Shown whenever the column is taller than the window, so a short
        // window makes clear that there is more below.
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Item {
            width: scroller.contentWidth
            height: scroller.contentHeight

            ColumnLayout {
                id: column
                anchors.centerIn: parent
                width: Math.min(440, parent.width - 64)
                spacing: 22

                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 70
                    Layout.preferredHeight: 70
                    visible: screen.model.hasIcon
                    source: screen.model.iconSource
                    sourceSize.width: 140
                    sourceSize.height: 140
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                FirstRunHeader {
                    Layout.fillWidth: true
                    model: screen.model
                    secondaryColor: colors.placeholderText
                }
                FirstRunForm {
                    Layout.fillWidth: true
                    model: screen.model
                    secondaryColor: colors.placeholderText
                    linkColor: colors.highlight
                    accentColor: colors.highlight
                    accentTextColor: colors.highlightedText
                    textColor: colors.windowText
                }
                AppButton {
                    objectName: "firstRunCancel"
                    Layout.alignment: Qt.AlignHCenter
                    visible: screen.model.canCancel
                    text: screen.model.cancelLabel
                    onClicked: screen.model.cancel()
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.model.footerNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.bodySize
                    color: colors.placeholderText
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.model.versionLabel
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: screen.model.studentFacing ? Theme.smallSize : Theme.bodySize
                    color: colors.placeholderText
                }
                AppButton {
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.model.feedbackLabel
                    flat: screen.model.studentFacing
                    onClicked: screen.model.shareFeedback()
                }
            }
        }
    }
}
