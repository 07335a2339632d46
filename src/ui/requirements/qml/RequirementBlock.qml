pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The requirement block of the Courses page: the requirement section, whose
// entry button scrolls the page so that the section's heading stands at the
// top, and, where the page offers them, the read refresh controls inside
// its summary card.
ColumnLayout {
    id: block
    objectName: "requirementBlock"
    required property CoursesPageModel coursesModel
    // The page's scroll area.
    required property ScrollView scroller
    // The internal build scrolls smoothly; the student build jumps.
    property bool animated: true
    property bool showsRefreshControls: false
    spacing: 18

    function scrollToCandidates() {
        const flick = block.scroller.contentItem as Flickable
        if (!flick)
            return
        const top = section.heading.mapToItem(flick.contentItem, 0, 0).y
        const target = Math.max(0, Math.min(top, flick.contentHeight - flick.height))
        scrolling.stop()
        if (block.animated) {
            scrolling.target = flick
            scrolling.to = target
            scrolling.start()
        } else {
            flick.contentY = target
        }
    }

    NumberAnimation {
        id: scrolling
        objectName: "requirement-scroll"
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    RequirementSection {
        id: section
        Layout.fillWidth: true
        model: block.coursesModel.requirements as RequirementSectionViewModel
        onOpenRequested: block.scrollToCandidates()

        RequirementRefreshControls {
            Layout.fillWidth: true
            visible: block.showsRefreshControls
            model: block.coursesModel
        }
    }
}
