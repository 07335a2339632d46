pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The Courses page: with requirement candidates turned on, the requirement
// block above the courses (internal builds, with the read refresh controls
// in its summary card) or in the closing course sources group (the student
// build); then one card per visible course, or the empty state when no
// course has been read.
PageColumn {
    id: page
    objectName: "coursesPage"
    required property CoursesPageModel model
    columnSpacing: 14

    // The block lives in its own module, which builds on this one; it is
    // made from its file so that this module does not import it back.
    component RequirementBlockLoader: Loader {
        id: loader
        required property bool wanted
        required property CoursesPageModel coursesModel
        required property ScrollView scroller
        property bool animated: true
        property bool showsRefreshControls: false
        Layout.fillWidth: true
        visible: wanted
        function load() {
            if (loader.wanted && loader.status === Loader.Null)
                loader.setSource("qrc:/qt/qml/Fernwhistle/Requirements/qml/RequirementBlock.qml",
                                 { coursesModel: loader.coursesModel, scroller: loader.scroller,
                                   animated: loader.animated,
                                   showsRefreshControls: Qt.binding(() => loader.showsRefreshControls) })
        }
        onWantedChanged: load()
        Component.onCompleted: load()
    }

    RequirementBlockLoader {
        objectName: "requirementBlockAbove"
        coursesModel: page.model
        scroller: page
        wanted: page.model.showsRequirementBlock
        showsRefreshControls: page.model.showsRefreshControls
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
    DisclosureGroup {
        objectName: "courseSourcesGroup"
        Layout.fillWidth: true
        visible: page.model.showsCourseSources
        title: page.model.courseSourcesTitle
        pixelSize: Theme.sectionSize

        NoteLabel {
            text: page.model.courseSourcesNote
            font.pixelSize: Theme.captionSize
        }
        RequirementBlockLoader {
            objectName: "requirementBlockInSources"
            coursesModel: page.model
            scroller: page
            wanted: page.model.showsCourseSources
            animated: false
        }
    }
}
