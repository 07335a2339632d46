pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// An expanded course's official schedule entries (inside their window, then
// the historical ones collapsed), the note under an empty task list and the
// collapsed group of completed records. Never worded as confirmed work.
ColumnLayout {
    id: section
    required property ExpandedCourseModel content
    // The course's offer for a link no browser opened.
    property UnopenedLinkOffer offer: null
    readonly property officialSchedule official: content.official
    // The course's code, said after each group's title to screen readers.
    required property string course
    spacing: 8

    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: section.official.inWindowTitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.headingSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    Repeater {
        model: KeptRows { values: section.official.inWindowRows }
        delegate: OfficialRequirementRow {
            offer: section.offer
            place: "schedule-" + index
            onScheduleOpened: (index) => section.content.openOfficialSchedule(false, index)
            onDetailsOpened: (index) => section.content.openOfficialDetails(index)
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: section.official.historicalLabel
        context: section.course
        Repeater {
            model: KeptRows { values: section.official.historicalRows }
            delegate: OfficialRequirementRow {
                historical: true
                offer: section.offer
                place: "history-" + index
                onScheduleOpened: (index) => section.content.openOfficialSchedule(true, index)
            }
        }
    }
    NoteLabel { text: section.official.emptyListNote }
    DisclosureGroup {
        Layout.fillWidth: true
        title: section.official.completedLabel
        context: section.course
        Repeater {
            model: section.content.completed
            delegate: TaskCard {
                Layout.fillWidth: true
                cards: section.content.completed
            }
        }
    }
}
