pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The editor card of one meeting under review: its fields, pickers and the
// lines saying where each value came from. Every control reaches its draft
// by the draft's id.
Surface {
    id: card
    required property MeetingDraftListModel drafts
    required property scheduleReviewTexts texts
    required property string draftId
    required property int courseIndex
    required property string courseCode
    required property string courseName
    required property string originalImageLine
    required property string canvasMatchLine
    required property int typeIndex
    required property string section
    required property int weekdayIndex
    required property string startTime
    required property string endTime
    required property var timeNotices
    required property string location
    required property var locationLines
    required property string dateStart
    required property string dateEnd
    required property var sectionLines
    required property bool showSectionConfirmation
    required property bool sectionConfirmed
    required property string sectionConfirmationLabel
    // In a short sheet (a low window) the entry is laid out in less height,
    // so that a whole entry fits in the list at once: closer to its edges,
    // closer together, and the course code beside the course name.
    property bool compact: false
    spacing: card.compact ? 4 : 10
    padding: card.compact ? 10 : 20
    // Each entry's controls say which entry they act on, to screen readers
    // only: its place in the list and its course code, as far as known.
    readonly property string entryName: (card.index + 1) + (card.courseCode === "" ? "" : " · " + card.courseCode)

    SystemPalette { id: palette }
    Tones { id: tones }

    // The entry the student just added: the keyboard goes to its first
    // field, as Tab brings it there, and the sheet keeps it in view (placed)
    // while the cards above it settle.
    required property int index
    property bool isNew: false
    signal placed()
    onIsNewChanged: if (isNew) card.takeFocus()
    function takeFocus() {
        coursePicker.combo.forceActiveFocus(Qt.TabFocusReason)
        card.placed()
    }
    onYChanged: if (isNew) card.placed()

    // The list's one offer for a provenance link no browser opened.
    UnopenedLinkOffer {
        id: unopened
        place: card.drafts.unopenedLinkPlace
        note: card.drafts.unopenedLinkNote
        address: card.drafts.unopenedLinkAddress
        copyLabel: card.drafts.copyAddressLabel
        onCopyRequested: card.drafts.copyUnopenedLinkAddress()
    }

    RowLayout {
        Layout.fillWidth: true
        DraftPicker {
            id: coursePicker
            objectName: "draftCoursePicker"
            target: card.entryName
            Layout.fillWidth: true
            label: card.texts.courseLabel
            options: card.drafts.courseOptions
            selected: card.courseIndex
            onPicked: (index) => card.drafts.selectCourse(card.draftId, index)
        }
        AppButton {
            objectName: "draftDeleteButton"
            text: card.texts.deleteLabel
            Accessible.name: text + " · " + card.entryName
            palette.buttonText: tones.color("red")
            onClicked: card.drafts.remove(card.draftId)
        }
    }
    GridLayout {
        Layout.fillWidth: true
        columns: card.compact ? 2 : 1
        rowSpacing: card.spacing
        DraftTextField {
            objectName: "draftCourseCode"
            compact: card.compact
            placeholderText: card.texts.coursePlaceholder
            caption: card.texts.courseCaption
            value: card.courseCode
            onEdited: (text) => card.drafts.setField(card.draftId, "course_code", text)
        }
        DraftTextField {
            objectName: "draftCourseName"
            compact: card.compact
            placeholderText: card.texts.courseNamePlaceholder
            caption: card.texts.courseNameCaption
            value: card.courseName
            onEdited: (text) => card.drafts.setField(card.draftId, "course_name", text)
        }
    }
    TextMetrics {
        id: originalImageLength
        font: originalImage.font
        text: originalImage.text
    }
    TextMetrics {
        id: canvasMatchLength
        font: canvasMatch.font
        text: canvasMatch.text
    }
    // Where the course came from: the original image's line and the Canvas
    // match, one under the other, or side by side in a compact entry when
    // both fit on one line.
    Flow {
        id: origins
        Layout.fillWidth: true
        visible: card.originalImageLine !== "" || card.canvasMatchLine !== ""
        spacing: card.compact ? 2 : 0
        Label {
            id: originalImage
            // A compact entry's line takes its own length, at most a line,
            // and keeps the next apart by a gap after it.
            width: card.compact ? Math.min(Math.ceil(originalImageLength.advanceWidth) + 1 + rightPadding,
                                           origins.width)
                                : origins.width
            rightPadding: card.compact ? 12 : 0
            visible: text !== ""
            text: card.originalImageLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: palette.placeholderText
        }
        // Apart from the line above by the card's spacing, as its own row.
        Item {
            width: origins.width
            height: card.spacing
            visible: !card.compact && card.originalImageLine !== "" && card.canvasMatchLine !== ""
        }
        Label {
            id: canvasMatch
            width: card.compact ? Math.min(Math.ceil(canvasMatchLength.advanceWidth) + 1, origins.width)
                                : origins.width
            visible: text !== ""
            text: card.canvasMatchLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: palette.placeholderText
        }
    }
    RowLayout {
        Layout.fillWidth: true
        DraftPicker {
            objectName: "draftTypePicker"
            target: card.entryName
            label: card.texts.typeLabel
            options: card.drafts.typeOptions
            selected: card.typeIndex
            onPicked: (index) => card.drafts.selectType(card.draftId, index)
        }
        DraftTextField {
            objectName: "draftSection"
            compact: card.compact
            placeholderText: card.texts.sectionPlaceholder
            caption: card.texts.sectionCaption
            value: card.section
            onEdited: (text) => card.drafts.setField(card.draftId, "section", text)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        DraftPicker {
            objectName: "draftWeekdayPicker"
            target: card.entryName
            label: card.texts.weekdayLabel
            options: card.drafts.weekdayOptions
            selected: card.weekdayIndex
            onPicked: (index) => card.drafts.selectWeekday(card.draftId, index)
        }
        DraftTextField {
            objectName: "draftStartTime"
            compact: card.compact
            placeholderText: card.texts.startPlaceholder
            caption: card.texts.startCaption
            value: card.startTime
            onEdited: (text) => card.drafts.setField(card.draftId, "start_time", text)
        }
        Label { text: "–" }
        DraftTextField {
            objectName: "draftEndTime"
            compact: card.compact
            placeholderText: card.texts.endPlaceholder
            caption: card.texts.endCaption
            value: card.endTime
            onEdited: (text) => card.drafts.setField(card.draftId, "end_time", text)
        }
    }
    ReviewLines {
        Layout.fillWidth: true
        spacing: card.compact ? 1 : 4
        lines: card.timeNotices
    }
    // The location with its lines, then the dates; a compact entry puts
    // the location beside the dates and its lines under the three.
    GridLayout {
        Layout.fillWidth: true
        columns: card.compact ? 3 : 2
        rowSpacing: card.spacing
        DraftTextField {
            objectName: "draftLocation"
            Layout.row: 0
            Layout.column: 0
            Layout.columnSpan: card.compact ? 1 : 2
            compact: card.compact
            placeholderText: card.texts.locationPlaceholder
            caption: card.texts.locationCaption
            value: card.location
            onEdited: (text) => card.drafts.setField(card.draftId, "location", text)
        }
        ReviewLines {
            objectName: "draftLocationLines"
            Layout.row: 1
            Layout.column: 0
            Layout.columnSpan: card.compact ? 3 : 2
            Layout.fillWidth: true
            spacing: card.compact ? 1 : 4
            lines: card.locationLines
            offer: unopened
            placePrefix: card.draftId + "-"
            onLinkActivated: (line, url) => card.drafts.openLink(card.draftId, line, url)
        }
        DraftTextField {
            objectName: "draftStartDate"
            Layout.row: card.compact ? 0 : 2
            Layout.column: card.compact ? 1 : 0
            compact: card.compact
            placeholderText: card.texts.startDatePlaceholder
            caption: card.texts.startDateCaption
            value: card.dateStart
            onEdited: (text) => card.drafts.setDate(card.draftId, "start", text)
        }
        DraftTextField {
            objectName: "draftEndDate"
            Layout.row: card.compact ? 0 : 2
            Layout.column: card.compact ? 2 : 1
            compact: card.compact
            placeholderText: card.texts.endDatePlaceholder
            caption: card.texts.endDateCaption
            value: card.dateEnd
            onEdited: (text) => card.drafts.setDate(card.draftId, "end", text)
        }
    }
    ReviewLines {
        objectName: "draftSectionLines"
        Layout.fillWidth: true
        spacing: card.compact ? 1 : 4
        lines: card.sectionLines
    }
    AppCheckBox {
        Accessible.name: text
        objectName: "draftSectionConfirmation"
        visible: card.showSectionConfirmation
        text: card.sectionConfirmationLabel
        checked: card.sectionConfirmed
        onToggled: card.drafts.setSectionConfirmed(card.draftId, checked)
    }
}
