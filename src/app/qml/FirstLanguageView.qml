pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The first question of a fresh student-facing install: which language.
Rectangle {
    id: view
    objectName: "firstLanguageView"
    required property ShellModel shell
    color: palette.window

    SystemPalette { id: palette }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 22

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 76
            Layout.preferredHeight: 76
            // Without an icon (an empty source) the image takes no room.
            visible: status === Image.Ready
            source: view.shell.iconSource
            fillMode: Image.PreserveAspectFit
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: view.shell.chooserTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.languageTitleSize
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: view.shell.chooserPrompt
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeSize
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 18
            AppButton {
                objectName: "chooseChinese"
                text: "中文"
                highlighted: true
                onClicked: view.shell.selectChinese()
            }
            AppButton {
                objectName: "chooseEnglish"
                text: "English"
                highlighted: true
                onClicked: view.shell.selectEnglish()
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: view.shell.languageSaveFailed
            text: view.shell.chooserSaveFailedText
            textFormat: Text.PlainText
            color: Theme.red
        }
    }
}
