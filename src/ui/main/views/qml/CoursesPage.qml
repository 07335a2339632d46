pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fernwhistle.Main

// The Courses page: the refresh controls of internal builds, then one card
// per visible course, or the empty state when no course has been read.
PageColumn {
    id: page
    objectName: "coursesPage"
    required property CoursesPageModel model
    columnSpacing: 14

    RequirementRefreshControls {
        Layout.fillWidth: true
        visible: page.model.showsRefreshControls
        model: page.model
    }
    EmptyStateView {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 40
        visible: page.model.emptyTitle !== ""
        title: page.model.emptyTitle
        detail: page.model.emptyDetail
    }
    Repeater {
        model: page.model.cards
        delegate: CourseCard {
            Layout.fillWidth: true
            cards: page.model.cards
        }
    }
}
