pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The Today page: the date bar and history notice, then today's focus list
// or, for another selected day, the academic day view.
PageColumn {
    id: page
    required property TodayFocusModel model
    required property DayViewModel day
    required property FirstValueHeaderModel header
    required property TodayClassesModel classes

    FirstValueHeader {
        Layout.fillWidth: true
        model: page.header
    }
    DateBar {
        Layout.fillWidth: true
        day: page.day
    }
    NoteLabel { text: page.model.historyNotice; font.pixelSize: Theme.smallSize }
    TodayFocusList {
        Layout.fillWidth: true
        visible: !page.model.showsDayView
        model: page.model
        classes: page.classes
    }
    DayView {
        Layout.fillWidth: true
        visible: page.model.showsDayView
        day: page.day
    }
}
