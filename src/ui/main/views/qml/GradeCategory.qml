pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One grading category as a disclosure group: the header names it with its
// weight and coverage; the content says what is known so far and lists its
// items.
ColumnLayout {
    id: category
    required property gradeCategory value
    // The course's code: every course has its "Homework", so the toggle
    // says its course after the category's name to screen readers.
    required property string course
    // Opens as the student left it when a reload rebuilds it; else graded
    // categories start open.
    property bool expanded: ExpansionMemory.isExpanded(value.expansionKey, value.startsExpanded)
    // The view's offer for a link no browser opened, and the prefix of this
    // category's places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    signal openLink(string url, string place)
    objectName: "gradeCategory"
    Layout.fillWidth: true
    spacing: 7

    AbstractButton {
        id: categoryToggle
        FocusRing { shown: categoryToggle.visualFocus }
        objectName: "gradeCategoryToggle"
        DisclosureState { expanded: category.expanded }
        Layout.fillWidth: true
        padding: 0
        Accessible.name: category.value.name + " · " + category.course
        // The memory says what the group shows: the toggle changes it and
        // binds the group to it again, where an assignment would end the
        // binding and leave the group deaf to the values a reload brings.
        onClicked: {
            ExpansionMemory.remember(category.value.expansionKey, !category.expanded)
            category.expanded = Qt.binding(() => ExpansionMemory.isExpanded(category.value.expansionKey,
                                                                            category.value.startsExpanded))
        }
        contentItem: ColumnLayout {
            spacing: 2
            RowLayout {
                spacing: 8
                DisclosureLabel {
                    Layout.fillWidth: true
                    text: category.value.name
                    expanded: category.expanded
                    pixelSize: Theme.headingSize
                    weight: Font.Medium
                }
                NoteLabel {
                    Layout.fillWidth: false
                    text: category.value.weight
                }
            }
            Label {
                Layout.fillWidth: true
                text: category.value.caption
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
                color: tones.color("secondary")
            }
        }
        ArrivalGuard { anchors.fill: parent; subject: categoryToggle.Accessible.name }
    }
    ColumnLayout {
        objectName: "gradeCategoryContent"
        Layout.fillWidth: true
        Layout.leftMargin: 14
        visible: category.expanded
        spacing: 7
        NoteLabel { text: category.value.performance; tone: "primary"; font.pixelSize: Theme.emphasisSize; font.weight: Font.DemiBold }
        NoteLabel { text: category.value.performanceNote }
        NoteLabel { text: category.value.rule; tone: "primary"; font.weight: Font.Medium }
        NoteLabel { text: category.value.ruleNote }
        NoteLabel { text: category.value.afterRule; tone: "primary" }
        NoteLabel { text: category.value.contribution; tone: "primary" }
        NoteLabel { text: category.value.external }
        Repeater {
            model: KeptRows { values: category.value.externalLinks }
            delegate: GradeSourceLink {
                required property gradeLink modelData
                required property int index
                link: modelData
                place: category.placePrefix + "link-" + index
                offer: category.offer
                // The category it feeds: the explanation names the same
                // platform's own source link with the course alone.
                target: category.value.name + " · " + category.course
                onOpenLink: (url, place) => category.openLink(url, place)
            }
        }
        Repeater {
            model: KeptRows { values: category.value.items }
            delegate: GradeItemRow {
                required property gradeItem modelData
                required property int index
                item: modelData
                offer: category.offer
                placePrefix: category.placePrefix + "item-" + index + "-"
                onOpenLink: (url, place) => category.openLink(url, place)
            }
        }
        NoteLabel { text: category.value.noItems }
    }

    Tones { id: tones }
}
