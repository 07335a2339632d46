pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Above every page: its title and subtitle, the sync status label with its
// details and the quick Canvas check button. The student build's Today
// page for the current day has its own header instead: the day's title and
// date, and the Simple / Detailed switch.
Rectangle {
    id: header
    required property MainViewModel frame
    required property TodayPageModel today
    readonly property bool studentToday: frame.studentTodayHeader
    // The title and the date below it keep their full width up to this.
    readonly property int titleWidthKept: 320
    readonly property real titleKept: Math.min(Math.max(title.implicitWidth, subtitle.implicitWidth), titleWidthKept)
    // The status label is never cut to "! 1…", which says nothing: in a
    // window too narrow for the widest title kept beside it, it goes under
    // the title. One rule for every page, whatever its own title's length,
    // so the header keeps its height from page to page.
    readonly property real statusRoom: row.width - titleWidthKept - quickCheck.implicitWidth - 2 * row.columnSpacing
    readonly property bool statusBelow: !studentToday && Math.min(statusLabel.implicitWidth, 300) > statusRoom
    implicitHeight: row.implicitHeight + row.anchors.topMargin + row.anchors.bottomMargin
    // Another day of the student build keeps Today's canvas and ink.
    readonly property bool todayCanvas: frame.studentTodayPage
    color: todayCanvas ? Theme.background : palette.window

    SystemPalette { id: palette }

    // A grid, so that the status label changes its cell, never its parent.
    GridLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.pagePadding
        anchors.rightMargin: Theme.pagePadding
        anchors.topMargin: header.studentToday ? 30 : 24
        anchors.bottomMargin: header.studentToday ? 8 : 10
        columnSpacing: 12
        rowSpacing: titleColumn.spacing

        ColumnLayout {
            id: titleColumn
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: true
            Layout.minimumWidth: header.titleKept
            Layout.preferredWidth: header.titleKept
            spacing: header.studentToday ? 7 : 5
            Label {
                id: title
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: header.frame.headerTitle
                textFormat: Text.PlainText
                font.pixelSize: header.studentToday ? Theme.todayTitleSize : Theme.largeDisplaySize
                font.weight: Font.Bold
                color: header.todayCanvas ? Theme.ink : palette.windowText
                elide: Text.ElideRight
            }
            Label {
                id: subtitle
                objectName: "headerSubtitle"
                Layout.fillWidth: true
                text: header.frame.headerSubtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                color: header.todayCanvas ? Theme.secondary : palette.placeholderText
                // A page's own line ("Your courses, times, and locations ·
                // saved on this computer") goes on to a second line in a
                // narrow window rather than losing its end.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                // As tall as the longest page's subtitle at this width: a
                // page whose line fits on one keeps the room of the one that
                // needs two, so the header keeps its height from page to page.
                Layout.minimumHeight: header.studentToday ? 0 : subtitleRoom.implicitHeight
                Label {
                    id: subtitleRoom
                    visible: false
                    width: subtitle.width
                    text: header.frame.longestHeaderSubtitle
                    textFormat: Text.PlainText
                    font: subtitle.font
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        TodayModeControl {
            Layout.row: 0
            Layout.column: 1
            visible: header.studentToday
            model: header.today
        }
        SyncStatusLabel {
            id: statusLabel
            objectName: "headerSyncStatusLabel"
            Layout.row: header.statusBelow ? 1 : 0
            Layout.column: header.statusBelow ? 0 : 2
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            visible: !header.studentToday
            // Beside the title what the widest title kept and the quick check
            // leave; under it what the quick check leaves, eliding the rest.
            Layout.preferredWidth: Math.max(48, Math.min(implicitWidth, 300,
                header.statusBelow ? row.width - quickCheck.implicitWidth - row.columnSpacing : header.statusRoom))
            Layout.minimumWidth: Layout.preferredWidth
            model: header.frame.syncLabel
        }
        AppToolButton {
            id: quickCheck
            objectName: "quickCheckButton"
            Layout.row: 0
            Layout.column: 3
            Layout.rowSpan: header.statusBelow ? 2 : 1
            visible: !header.studentToday
            implicitWidth: 36
            icon.name: "view-refresh-symbolic"
            enabled: header.frame.quickCheckEnabled
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: header.frame.quickCheckAccessibleName
            Accessible.description: header.frame.quickCheckTooltip
            HoverToolTip { control: quickCheck; text: header.frame.quickCheckTooltip; showsOnFocus: true }
            onClicked: header.frame.quickCheck()
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        visible: !header.studentToday
        color: palette.mid
        opacity: 0.5
    }
}
