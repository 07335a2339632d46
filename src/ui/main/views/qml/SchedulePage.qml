pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Schedule page: the entry points of the timetable import, its latest
// message, the empty state before a timetable is confirmed and afterwards
// the week of the confirmed timetable in the weekly grid with its week row,
// and the confirmed meetings without a known time. The review sheet opens
// here.
Item {
    id: page
    required property SchedulePageModel model
    // A map with open keys, read untyped.
    readonly property schedulePageTexts texts: model.texts

    Tones { id: tones }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: 28
            y: 24
            width: scroll.availableWidth - 56
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                AppButton {
                    objectName: "scheduleImportButton"
                    text: page.texts.importButton
                    enabled: page.model.importEnabled
                    onClicked: page.model.importSchedule()
                }
                AppButton {
                    objectName: "scheduleAddManuallyButton"
                    text: page.texts.addManually
                    onClicked: page.model.addManually()
                }
                Item { Layout.fillWidth: true }
                AppButton {
                    objectName: "scheduleEditButton"
                    visible: page.model.hasConfirmedSchedule
                    text: page.texts.editSchedule
                    onClicked: page.model.editSchedule()
                }
            }
            Label {
                objectName: "scheduleSavedNotice"
                Layout.fillWidth: true
                visible: text !== ""
                text: page.model.savedNotice
                textFormat: Text.PlainText
                font.pixelSize: Theme.smallSize
                color: tones.color("green")
                wrapMode: Text.Wrap
                // Read out when it appears, as the sheet that was in front
                // has just gone.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Label {
                objectName: "scheduleMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: page.model.message
                textFormat: Text.PlainText
                font.pixelSize: Theme.smallSize
                color: tones.color("orange")
                wrapMode: Text.Wrap
            }
            EmptyStateView {
                objectName: "scheduleEmptyState"
                Layout.fillWidth: true
                visible: !page.model.hasConfirmedSchedule
                iconName: "x-office-calendar-symbolic"
                title: page.texts.emptyTitle
                detail: page.texts.emptyDetail
            }
            NoteLabel {
                objectName: "weekRangeNote"
                text: page.model.rangeNote
                font.pixelSize: Theme.captionSize
            }
            ColumnLayout {
                objectName: "scheduleWeek"
                Layout.fillWidth: true
                visible: page.model.showsWeek
                spacing: 12
                WeekNavigationRow {
                    Layout.fillWidth: true
                    model: page.model
                }
                WeeklyTimetableGrid {
                    id: weekGrid
                    objectName: "weekGrid"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    model: page.model.grid
                }
                Binding {
                    target: page.model.grid
                    property: "availableWidth"
                    value: weekGrid.width
                }
            }
            Label {
                objectName: "untimedMeetingsTitle"
                visible: page.model.untimedMeetings.length > 0
                text: page.texts.untimedTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.cardTitleSize
                font.weight: Font.DemiBold
            }
            Repeater {
                model: page.model.untimedMeetings
                delegate: MeetingCard {
                    id: card
                    required property meetingCard modelData
                    required property int index
                    objectName: "untimedMeetingCard"
                    Layout.fillWidth: true
                    lines: modelData
                    TapHandler {
                        onTapped: page.model.openUntimedMeeting(card.index)
                    }
                }
            }
        }
    }

    ScheduleReview {
        model: page.model.review
    }
}
