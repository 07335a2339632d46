pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Today page: the date bar and history notice, then today's first-value
// header and focus list or, for another selected day, the academic day view
// alone: nothing about today stands above another day.
PageColumn {
    id: page
    required property TodayFocusModel model
    required property DayViewModel day
    required property FirstValueHeaderModel header
    required property TodayClassesModel classes

    DateBar {
        Layout.fillWidth: true
        day: page.day
    }
    NoteLabel { text: page.model.historyNotice; font.pixelSize: Theme.smallSize }
    FirstValueHeader {
        Layout.fillWidth: true
        visible: !page.model.showsDayView
        model: page.header
    }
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
