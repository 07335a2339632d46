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
    spacing: 10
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
    DraftTextField {
        objectName: "draftCourseCode"
        placeholderText: card.texts.coursePlaceholder
        caption: card.texts.courseCaption
        value: card.courseCode
        onEdited: (text) => card.drafts.setField(card.draftId, "course_code", text)
    }
    DraftTextField {
        objectName: "draftCourseName"
        placeholderText: card.texts.courseNamePlaceholder
        caption: card.texts.courseNameCaption
        value: card.courseName
        onEdited: (text) => card.drafts.setField(card.draftId, "course_name", text)
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: card.originalImageLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.captionSize
        color: palette.placeholderText
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: card.canvasMatchLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.captionSize
        color: palette.placeholderText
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
            placeholderText: card.texts.startPlaceholder
            caption: card.texts.startCaption
            value: card.startTime
            onEdited: (text) => card.drafts.setField(card.draftId, "start_time", text)
        }
        Label { text: "–" }
        DraftTextField {
            objectName: "draftEndTime"
            placeholderText: card.texts.endPlaceholder
            caption: card.texts.endCaption
            value: card.endTime
            onEdited: (text) => card.drafts.setField(card.draftId, "end_time", text)
        }
    }
    ReviewLines {
        Layout.fillWidth: true
        lines: card.timeNotices
    }
    DraftTextField {
        objectName: "draftLocation"
        placeholderText: card.texts.locationPlaceholder
        caption: card.texts.locationCaption
        value: card.location
        onEdited: (text) => card.drafts.setField(card.draftId, "location", text)
    }
    ReviewLines {
        objectName: "draftLocationLines"
        Layout.fillWidth: true
        lines: card.locationLines
        offer: unopened
        placePrefix: card.draftId + "-"
        onLinkActivated: (line, url) => card.drafts.openLink(card.draftId, line, url)
    }
    RowLayout {
        Layout.fillWidth: true
        DraftTextField {
            objectName: "draftStartDate"
            placeholderText: card.texts.startDatePlaceholder
            caption: card.texts.startDateCaption
            value: card.dateStart
            onEdited: (text) => card.drafts.setDate(card.draftId, "start", text)
        }
        DraftTextField {
            objectName: "draftEndDate"
            placeholderText: card.texts.endDatePlaceholder
            caption: card.texts.endDateCaption
            value: card.dateEnd
            onEdited: (text) => card.drafts.setDate(card.draftId, "end", text)
        }
    }
    ReviewLines {
        objectName: "draftSectionLines"
        Layout.fillWidth: true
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
