pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The page rows on the left; Settings sits apart at the bottom.
Rectangle {
    id: sidebar
    required property MainViewModel frame
    required property TodayPageModel today
    required property ProductServicesView products
    readonly property todayLayoutEditor layoutTexts: today.editor
    color: Theme.card
    // One width in every language, so that no page moves when the language
    // changes; a row longer than it wraps.
    implicitWidth: today.studentBuild ? Theme.studentSidebarWidth : Theme.sidebarWidth

    // A page row is a button to screen readers and the keyboard: Tab
    // reaches it, Space, Enter or Return (as for every button) picks its
    // page.
    component PageRow: AbstractButton {
        id: row
        FocusRing { shown: row.visualFocus }
        required property int pageIndex
        readonly property bool selected: sidebar.frame.currentPage === pageIndex
        objectName: "sidebarRow-" + sidebar.frame.pageKeys[pageIndex]
        Layout.fillWidth: true
        horizontalPadding: 13
        verticalPadding: 9
        text: sidebar.frame.pageTitles[pageIndex]
        font.pixelSize: Theme.headingSize
        font.weight: selected ? Font.DemiBold : Font.Normal
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Accessible.onPressAction: sidebar.frame.selectPage(pageIndex)
        background: Rectangle {
            radius: Theme.buttonRadius
            color: row.selected ? Theme.selection : (row.hovered ? Theme.background : "transparent")
        }
        contentItem: RowLayout {
            spacing: 10
            AppIcon {
                name: sidebar.frame.pageIcons[row.pageIndex]
                color: row.selected ? Theme.accent : Theme.secondary
            }
            Label {
                Layout.fillWidth: true
                text: row.text
                font: row.font
                color: row.selected ? Theme.accent : Theme.ink
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
        onClicked: sidebar.frame.selectPage(pageIndex)
    }

    ColumnLayout {
        id: rows
        anchors.fill: parent
        anchors.margins: 12
        spacing: 2

        Label {
            objectName: "sidebarBrand"
            Layout.bottomMargin: 12
            Layout.leftMargin: 8
            text: sidebar.frame.brandName
            textFormat: Text.PlainText
            font.pixelSize: Theme.cardTitleSize
            font.weight: Font.DemiBold
        }
        PageRow { pageIndex: 0 }
        PageRow { pageIndex: 1 }
        PageRow { pageIndex: 2 }
        PageRow { pageIndex: 3 }
        Item { Layout.fillHeight: true }
        // The student build's way to the Today layout editor.
        LinkButton {
            objectName: "fusion-customize-layout"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            visible: sidebar.today.studentBuild
            padding: 12
            pixelSize: Theme.smallSize
            tone: "secondary"
            icon.name: sidebar.frame.layoutIcon
            text: sidebar.layoutTexts.customize
            Accessible.name: sidebar.layoutTexts.customize
            onClicked: sidebar.today.openEditor()
        }
        // Only while an announcement client runs.
        LinkButton {
            objectName: "announcementsSidebarButton"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            visible: sidebar.products.announcementsAvailable
            padding: 12
            pixelSize: Theme.smallSize
            tone: "secondary"
            icon.name: sidebar.frame.announcementsIcon
            text: sidebar.products.announcements.title
            Accessible.name: sidebar.products.announcements.title
            onClicked: sidebar.products.announcements.showWindow()
        }
        PageRow { pageIndex: sidebar.frame.settingsPage }
        // The guide, opened at its start topic.
        AbstractButton {
            id: help
            FocusRing { shown: help.visualFocus }
            objectName: "sidebarHelpButton"
            Layout.fillWidth: true
            Layout.bottomMargin: 18
            horizontalPadding: 13
            verticalPadding: 9
            text: sidebar.frame.helpLabel
            font.pixelSize: Theme.bodySize
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: sidebar.frame.helpAccessibleName
            Accessible.onPressAction: sidebar.frame.showHelp()
            background: Rectangle {
                radius: Theme.buttonRadius
                color: help.hovered ? Theme.background : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10
                AppIcon { name: sidebar.frame.helpIcon }
                Label {
                    Layout.fillWidth: true
                    text: help.text
                    font: help.font
                    color: Theme.secondary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
            }
            onClicked: sidebar.frame.showHelp()
        }
    }
}
