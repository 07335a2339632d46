pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One course of the report: a disclosure whose open state is the store's;
// open, it shows the grade coverage and one card per source.
ColumnLayout {
    id: course
    required property CoverageReportModel report
    required property coverageCourseRow modelData
    required property int index
    readonly property bool open: report.openCourses.contains(modelData.id)
    objectName: "coverageCourse-" + index
    Layout.fillWidth: true
    spacing: 8

    AbstractButton {
        id: courseToggle
        FocusRing { shown: courseToggle.visualFocus }
        objectName: "coverageCourseToggle"
        DisclosureState { expanded: course.open }
        Layout.fillWidth: true
        padding: 0
        Accessible.name: course.modelData.label
        Accessible.role: Accessible.Button
        onClicked: course.report.setCourseOpen(course.modelData.id, !course.open)
        contentItem: DisclosureLabel {
            text: course.modelData.label
            expanded: course.open
            pixelSize: Theme.headingSize
            weight: Font.Medium
        }
        ArrivalGuard { anchors.fill: parent; subject: courseToggle.Accessible.name }
    }
    // Built only while open, so a closed course costs nothing.
    Repeater {
        model: course.open ? 1 : 0
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            spacing: 12
            NoteLabel { text: course.modelData.gradeLine }
            Repeater {
                model: course.modelData.sources
                CoverageSourceCard {
                    report: course.report
                    courseIndex: course.index
                }
            }
        }
    }
    Divider {}
}
