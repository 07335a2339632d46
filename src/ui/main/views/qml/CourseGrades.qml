pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The grade section of an expanded course card, top to bottom: heading,
// coverage notice, overview card, external platforms, classification line
// and the category confirmation, what the total still lacks, how it is
// calculated, schemes, categories and uncategorized items.
ColumnLayout {
    id: grades
    required property CourseGradesModel model
    readonly property courseGradesContent content: model.content
    // The course's code: every open card has these controls, so each says
    // its course after its label to screen readers.
    required property string course
    objectName: "courseGrades"
    spacing: 10

    // The section's one offer for a link no browser opened; each link's note
    // shows it only when it was that link.
    UnopenedLinkOffer {
        id: unopened
        place: grades.model.unopenedLinkPlace
        note: grades.model.unopenedLinkNote
        address: grades.model.unopenedLinkAddress
        copyLabel: grades.model.copyAddressLabel
        onCopyRequested: grades.model.copyUnopenedLinkAddress()
    }

    Label {
        text: grades.content.heading
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
    }
    NoteLabel { objectName: "gradeCoverageNotice"; text: grades.content.coverageNotice }
    GradeOverviewCard {
        value: grades.content.overview
        onTogglePanel: grades.model.toggleExplanation()
    }
    ExternalGrades {
        groups: grades.content.external
        offer: unopened
        placePrefix: "external-"
        course: grades.course
        onOpenLink: (url, place) => grades.model.openLink(url, place)
    }
    NoteLabel { objectName: "gradeClassificationLine"; text: grades.content.classification }
    FusionButton {
        objectName: "confirmGradeCategories"
        visible: grades.content.confirmButton !== ""
        text: grades.content.confirmButton
        enabled: grades.content.confirmEnabled
        Accessible.name: text + " · " + grades.course
        onClicked: grades.model.openReview()
    }
    NoteLabel { text: grades.content.noReliableCategories }
    DisclosureGroup {
        objectName: "gradeMissingInformation"
        Layout.fillWidth: true
        title: grades.content.missingTitle
        context: grades.course
        Repeater {
            model: KeptRows { values: grades.content.missing }
            delegate: ColumnLayout {
                id: missing
                required property gradeMissingEntry modelData
                required property int index
                Layout.fillWidth: true
                spacing: 3
                NoteLabel { text: missing.modelData.text }
                Repeater {
                    model: KeptRows { values: missing.modelData.links }
                    delegate: GradeSourceLink {
                        required property gradeLink modelData
                        required property int index
                        link: modelData
                        place: "missing-" + missing.index + "-" + index
                        offer: unopened
                        target: grades.course
                        onOpenLink: (url, place) => grades.model.openLink(url, place)
                    }
                }
            }
        }
        NoteLabel { text: grades.content.missingFooter }
    }

    AbstractButton {
        id: explanationToggle
        FocusRing { shown: explanationToggle.visualFocus }
        objectName: "gradeExplanationToggle"
        DisclosureState { expanded: grades.model.explanation }
        Layout.fillWidth: true
        padding: 0
        Accessible.name: grades.content.explanationTitle + " · " + grades.course
        onClicked: grades.model.toggleExplanation()
        contentItem: DisclosureLabel {
            text: grades.content.explanationTitle
            expanded: grades.model.explanation
        }
        ArrivalGuard { anchors.fill: parent; subject: explanationToggle.Accessible.name }
    }
    ColumnLayout {
        objectName: "gradeExplanation"
        Layout.fillWidth: true
        Layout.leftMargin: 14
        visible: grades.model.explanation
        spacing: 5
        Repeater {
            model: grades.content.explanation
            delegate: NoteLabel {
                required property string modelData
                text: modelData
            }
        }
        Repeater {
            model: KeptRows { values: grades.content.explanationBlocks }
            delegate: ColumnLayout {
                id: block
                required property gradeSourceBlock modelData
                required property int index
                Layout.fillWidth: true
                spacing: 3
                NoteLabel { text: block.modelData.title }
                SelectableText { text: block.modelData.sourceText; tone: "secondary" }
                GradeSourceLink {
                    link: block.modelData.link
                    place: "explanation-" + block.index
                    offer: unopened
                    target: grades.course
                    onOpenLink: (url, place) => grades.model.openLink(url, place)
                }
            }
        }
    }

    NoteLabel { text: grades.content.schemeNote }
    Repeater {
        model: KeptRows { values: grades.content.schemes }
        delegate: DisclosureGroup {
            id: scheme
            required property gradeSourceBlock modelData
            required property int index
            objectName: "gradeScheme"
            Layout.fillWidth: true
            title: modelData.title
            context: grades.course
            NoteLabel { text: scheme.modelData.note; tone: "primary" }
            SelectableText { text: scheme.modelData.sourceText }
            GradeSourceLink {
                link: scheme.modelData.link
                place: "scheme-" + scheme.index
                offer: unopened
                target: grades.course
                onOpenLink: (url, place) => grades.model.openLink(url, place)
            }
        }
    }
    Label {
        visible: text !== ""
        text: grades.content.breakdownTitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.headingSize
        font.weight: Font.DemiBold
    }
    Repeater {
        model: KeptRows { values: grades.content.categories; key: "expansionKey" }
        delegate: GradeCategory {
            required property gradeCategory modelData
            required property int index
            value: modelData
            offer: unopened
            placePrefix: "category-" + index + "-"
            course: grades.course
            onOpenLink: (url, place) => grades.model.openLink(url, place)
        }
    }
    DisclosureGroup {
        objectName: "gradeUncategorized"
        Layout.fillWidth: true
        title: grades.content.uncategorizedTitle
        context: grades.course
        Repeater {
            model: KeptRows { values: grades.content.uncategorized }
            delegate: GradeItemRow {
                required property gradeItem modelData
                required property int index
                item: modelData
                offer: unopened
                placePrefix: "uncategorized-" + index + "-"
                onOpenLink: (url, place) => grades.model.openLink(url, place)
            }
        }
    }

    GradeMappingReview {
        review: grades.model.review
    }
}
