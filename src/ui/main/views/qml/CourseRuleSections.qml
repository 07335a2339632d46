pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The lower half of the course structure panel: requirements, special
// rules, assessment rules, external platforms and Canvas grading groups.
ColumnLayout {
    id: sections
    required property courseRules rules
    // The view's offer for a link no browser opened, and the prefix of these
    // sections' places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    // The course's code, said after each group's title to screen readers.
    required property string course
    // A source link was pressed at `place`.
    signal linkActivated(string url, string place)
    spacing: 13

    Label {
        visible: sections.rules.requirements.shown
        text: sections.rules.requirements.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
    }
    Repeater {
        model: KeptRows { values: sections.rules.requirements.rows }
        delegate: RequirementRow {
            course: sections.course
            offer: sections.offer
            placePrefix: sections.placePrefix + "requirement-"
            onLinkActivated: (url, place) => sections.linkActivated(url, place)
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: sections.rules.requirements.remainingLabel
        context: sections.course
        Repeater {
            model: KeptRows { values: sections.rules.requirements.remainingRows }
            delegate: RequirementRow {
                course: sections.course
                offer: sections.offer
                placePrefix: sections.placePrefix + "remaining-"
                onLinkActivated: (url, place) => sections.linkActivated(url, place)
            }
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: sections.rules.specialRules.label
        context: sections.course
        Repeater {
            model: KeptRows { values: sections.rules.specialRules.rows }
            delegate: RequirementRow {
                course: sections.course
                offer: sections.offer
                placePrefix: sections.placePrefix + "special-"
                onLinkActivated: (url, place) => sections.linkActivated(url, place)
            }
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: sections.rules.assessmentRules.label
        context: sections.course
        Repeater {
            model: KeptRows { values: sections.rules.assessmentRules.rows }
            delegate: ColumnLayout {
                id: exam
                required property courseExamRule modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                spacing: 6
                NoteLabel { text: exam.modelData.name; tone: "primary"; font.weight: Font.Medium }
                NoteLabel { text: exam.modelData.categoryWeight; tone: "primary" }
                NoteLabel { text: exam.modelData.individualWeight; tone: "primary" }
                SelectableText { visible: exam.modelData.scopeSelectable; text: exam.modelData.scopeSelectable ? exam.modelData.scope : "" }
                NoteLabel { text: exam.modelData.scopeSelectable ? "" : exam.modelData.scope; tone: exam.modelData.scopeTone }
                SourceLink {
                    link: exam.modelData.source
                    place: sections.placePrefix + "exam-" + exam.index
                    offer: sections.offer
                    target: exam.modelData.name + " · " + sections.course
                    onLinkActivated: (url, place) => sections.linkActivated(url, place)
                }
            }
        }
        NoteLabel { text: sections.rules.assessmentRules.note }
    }
    Label {
        visible: sections.rules.platforms.shown
        text: sections.rules.platforms.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
    }
    Repeater {
        model: KeptRows { values: sections.rules.platforms.rows }
        delegate: ColumnLayout {
            id: platform
            required property coursePlatformRow modelData
            required property int index
            Layout.fillWidth: true
            spacing: 4
            NoteLabel { text: platform.modelData.title; tone: "primary"; font.weight: Font.Medium }
            NoteLabel { text: platform.modelData.requirement }
            DisclosureGroup {
                Layout.fillWidth: true
                title: platform.modelData.purposeLabel
                context: platform.modelData.title + " · " + sections.course
                NoteLabel { text: platform.modelData.purpose; tone: "primary" }
                SourceLink {
                    link: platform.modelData.source
                    place: sections.placePrefix + "platform-" + platform.index
                    offer: sections.offer
                    target: platform.modelData.title + " · " + sections.course
                    onLinkActivated: (url, place) => sections.linkActivated(url, place)
                }
            }
        }
    }
    DisclosureGroup {
        Layout.fillWidth: true
        title: sections.rules.canvasGroups.label
        context: sections.course
        NoteLabel { text: sections.rules.canvasGroups.note }
        Repeater {
            model: sections.rules.canvasGroups.rows
            delegate: RowLayout {
                id: group
                required property courseCanvasGroup modelData
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                NoteLabel { text: group.modelData.name; tone: "primary" }
                Label {
                    text: group.modelData.weight
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                }
            }
        }
    }
}
