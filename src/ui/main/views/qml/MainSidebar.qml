pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The page rows on the left; Settings sits apart at the bottom.
Rectangle {
    id: sidebar
    required property MainViewModel frame
    color: palette.base

    SystemPalette { id: palette }

    component PageRow: ItemDelegate {
        id: row
        required property int pageIndex
        Layout.fillWidth: true
        text: sidebar.frame.pageTitles[pageIndex]
        font.pixelSize: 14
        highlighted: sidebar.frame.currentPage === pageIndex
        background: Rectangle {
            radius: 6
            color: palette.highlight
            opacity: row.highlighted ? 0.16 : (row.hovered ? 0.07 : 0)
        }
        contentItem: Label {
            text: row.text
            font: row.font
            color: palette.text
            textFormat: Text.PlainText
        }
        onClicked: sidebar.frame.selectPage(pageIndex)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 2

        Label {
            Layout.bottomMargin: 12
            Layout.leftMargin: 8
            text: sidebar.frame.brandName
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        PageRow { pageIndex: 0 }
        PageRow { pageIndex: 1 }
        PageRow { pageIndex: 2 }
        PageRow { pageIndex: 3 }
        Item { Layout.fillHeight: true }
        PageRow { pageIndex: sidebar.frame.settingsPage }
    }
}
