pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The read-only course structure panel of an expanded course: selected
// syllabus sources, grading structure, rule sections, review items and
// category associations, each with its source.
ColumnLayout {
    id: panel
    required property courseStructure structure
    // The view's offer for a link no browser opened, and the prefix of this
    // panel's places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    // The course's code: every course has its "Purpose and source" and
    // syllabus links, so each says its course to screen readers.
    required property string course
    // A source link was pressed at `place`.
    signal linkActivated(string url, string place)
    spacing: 13

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: panel.structure.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.sectionSize
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        Badge { text: panel.structure.badge; tone: panel.structure.badgeTone }
    }
    NoteLabel { text: panel.structure.noSyllabusNote }

    ColumnLayout {
        id: syllabus
        readonly property courseSyllabus block: panel.structure.syllabus
        Layout.fillWidth: true
        visible: panel.structure.hasSyllabus
        spacing: 13

        Repeater {
            model: KeptRows { values: syllabus.block.sourceLinks }
            delegate: SourceLink {
                required property courseSourceLink modelData
                required property int index
                link: modelData
                place: panel.placePrefix + "syllabus-" + index
                offer: panel.offer
                target: panel.course
                onLinkActivated: (url, place) => panel.linkActivated(url, place)
            }
        }
        NoteLabel { text: syllabus.block.staleNote; tone: "orange" }
        Label {
            text: syllabus.block.gradingTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
        Repeater {
            model: KeptRows { values: syllabus.block.components }
            delegate: ColumnLayout {
                id: component
                required property courseGradingComponent modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    NoteLabel { text: component.modelData.name; tone: "primary" }
                    Label {
                        visible: text !== ""
                        text: component.modelData.weight
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.bodySize
                    }
                    Badge { text: component.modelData.reviewBadge; tone: "orange" }
                }
                DisclosureGroup {
                    Layout.fillWidth: true
                    title: component.modelData.evidenceLabel
                    context: component.modelData.name + " · " + panel.course
                    SelectableText { text: component.modelData.sourceText }
                    SourceLink {
                        link: component.modelData.source
                        place: panel.placePrefix + "component-" + component.index
                        offer: panel.offer
                        target: component.modelData.name + " · " + panel.course
                        onLinkActivated: (url, place) => panel.linkActivated(url, place)
                    }
                }
            }
        }
        NoteLabel { text: syllabus.block.noComponentNote }
        NoteLabel { text: syllabus.block.bonusNote }
        CourseRuleSections {
            Layout.fillWidth: true
            rules: syllabus.block.rules
            offer: panel.offer
            placePrefix: panel.placePrefix + "rules-"
            course: panel.course
            onLinkActivated: (url, place) => panel.linkActivated(url, place)
        }
    }

    DisclosureGroup {
        Layout.fillWidth: true
        title: panel.structure.needsReview.label
        context: panel.course
        Repeater {
            model: KeptRows { values: panel.structure.needsReview.rows }
            delegate: ColumnLayout {
                id: unresolved
                required property courseUnresolvedRow modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: 5
                Layout.bottomMargin: 5
                spacing: 7
                NoteLabel { text: unresolved.modelData.message; tone: "orange" }
                SelectableText { text: unresolved.modelData.sourceText }
                SourceLink {
                    link: unresolved.modelData.source
                    place: panel.placePrefix + "unresolved-" + unresolved.index
                    offer: panel.offer
                    target: unresolved.modelData.message + " · " + panel.course
                    onLinkActivated: (url, place) => panel.linkActivated(url, place)
                }
            }
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: panel.structure.associations.label
        context: panel.course
        NoteLabel { text: panel.structure.associations.explanation }
        Repeater {
            model: panel.structure.associations.titles
            delegate: NoteLabel {
                required property string modelData
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                text: modelData
                tone: "primary"
            }
        }
    }
    NoteLabel { text: panel.structure.discoveryNote }
    NoteLabel { text: panel.structure.footer }
}
