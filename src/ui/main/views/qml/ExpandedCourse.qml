pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// Everything an expanded course card adds: the course's grades, upcoming classes, the course
// structure, the open tasks, the official schedule section and the exams.
ColumnLayout {
    id: expanded
    required property ExpandedCourseModel content
    // The course's code: every card repeats these controls, so each says
    // its course (or its task and course) after its label to screen readers.
    required property string course
    // The entries of unconfirmed applicability.
    readonly property unconfirmedEntries unconfirmed: content.unconfirmed
    spacing: 13

    // The course's one offer for a link no browser opened; each link's note
    // shows it only when it was that link.
    UnopenedLinkOffer {
        id: unopened
        place: expanded.content.unopenedLinkPlace
        note: expanded.content.unopenedLinkNote
        address: expanded.content.unopenedLinkAddress
        copyLabel: expanded.content.copyAddressLabel
        onCopyRequested: expanded.content.copyUnopenedLinkAddress()
    }

    Divider { padding: 3 }

    CourseGrades {
        Layout.fillWidth: true
        visible: expanded.content.hasGradeCourse
        model: expanded.content.grades
        course: expanded.course
    }
    Divider { visible: expanded.content.hasGradeCourse }
    // Source rules of the course that no class confirms, with their caveats.
    DisclosureGroup {
        id: unmapped
        objectName: "unmappedSessionSources"
        Layout.fillWidth: true
        readonly property unmappedSources sources: expanded.content.unmappedSources
        title: sources.title
        context: expanded.course
        NoteLabel { text: unmapped.sources.note }
        Repeater {
            model: KeptRows { values: unmapped.sources.rules }
            delegate: ColumnLayout {
                id: rule
                required property unmappedSourceRule modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                NoteLabel { text: rule.modelData.title; tone: "primary"; font.weight: Font.Medium }
                SelectableText { text: rule.modelData.text }
                NoteLabel { text: rule.modelData.sourceOnly }
                NoteLabel { text: rule.modelData.stale; tone: "orange" }
                LinkButton {
                    text: rule.modelData.linkText
                    target: expanded.course
                    onClicked: expanded.content.openSourceLink(rule.modelData.linkURL, "rule-" + rule.index)
                }
                UnopenedLinkNote { offer: unopened; place: "rule-" + rule.index }
            }
        }
    }

    Label {
        visible: text !== ""
        text: expanded.content.upcomingTitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.emphasisSize
        font.weight: Font.DemiBold
    }
    Repeater {
        model: KeptRows { values: expanded.content.upcomingClasses }
        delegate: AbstractButton {
            id: session
            FocusRing { shown: session.visualFocus }
            Accessible.onPressAction: clicked()
            required property int index
            required property upcomingClassRow modelData
            objectName: "upcomingClass"
            Accessible.name: session.modelData.accessibleName
            Layout.fillWidth: true
            padding: 0
            topPadding: 5
            bottomPadding: 5
            onClicked: expanded.content.selectSession(session.index)
            contentItem: ColumnLayout {
                spacing: 5
                NoteLabel {
                    text: session.modelData.typeAndSection
                    tone: "primary"
                    font.weight: Font.Medium
                }
                NoteLabel { text: session.modelData.startAndLocation }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: session.modelData.indicators
                        delegate: Badge {
                            required property string modelData
                            text: modelData
                            tone: "accent"
                        }
                    }
                }
            }
            ArrivalGuard { anchors.fill: parent; subject: session.Accessible.name }
        }
    }
    Divider { visible: expanded.content.upcomingTitle !== "" }

    CourseStructureView {
        Layout.fillWidth: true
        visible: expanded.content.hasStructure
        structure: expanded.content.structure
        course: expanded.course
        offer: unopened
        placePrefix: "structure-"
        onLinkActivated: (url, place) => expanded.content.openSourceLink(url, place)
    }
    Divider { visible: expanded.content.hasStructure }

    Repeater {
        model: expanded.content.taskRows
        delegate: CourseTaskRow { content: expanded.content; course: expanded.course; offer: unopened }
    }
    OfficialScheduleSection {
        Layout.fillWidth: true
        content: expanded.content
        course: expanded.course
        offer: unopened
    }

    Divider {}
    Label {
        text: expanded.content.assessmentsTitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.emphasisSize
        font.weight: Font.DemiBold
    }
    Repeater {
        model: expanded.content.assessments
        delegate: AssessmentCard {
            Layout.fillWidth: true
            cards: expanded.content.assessments
        }
    }
    NoteLabel { text: expanded.content.noAssessmentsNote }
    DisclosureGroup {
        Layout.fillWidth: true
        title: expanded.unconfirmed.label
        context: expanded.course
        Repeater {
            model: expanded.unconfirmed.titles
            delegate: NoteLabel {
                required property string modelData
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                text: modelData
            }
        }
        NoteLabel { text: expanded.unconfirmed.note }
    }
}
