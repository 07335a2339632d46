pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// What each connected external platform shows for the course: one
// collapsed group per platform with its note, last verification, counts,
// items and the way to its own grade page.
ColumnLayout {
    id: external
    required property var groups
    // The view's offer for a link no browser opened, and the prefix of these
    // groups' places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    // The course's code, said after each group's and link's label to screen
    // readers: every open course may show its "Gradescope · 已评分".
    property string course: ""
    signal openLink(string url, string place)
    Layout.fillWidth: true
    visible: groups.length > 0
    spacing: 8

    Repeater {
        model: KeptRows { values: external.groups; key: "expansionKey" }
        delegate: DisclosureGroup {
            id: group
            required property externalGradeGroup modelData
            required property int index
            objectName: "externalGradeGroup"
            Layout.fillWidth: true
            title: modelData.title
            context: external.course
            expansionKey: modelData.expansionKey
            NoteLabel { text: group.modelData.note }
            NoteLabel { text: group.modelData.lastVerified }
            NoteLabel { text: group.modelData.countLine; tone: "primary" }
            Repeater {
                model: group.modelData.items
                delegate: ColumnLayout {
                    id: externalItem
                    required property externalGradeItem modelData
                    Layout.fillWidth: true
                    spacing: 3
                    NoteLabel { text: externalItem.modelData.title; tone: "primary"; font.weight: Font.Medium }
                    NoteLabel { text: externalItem.modelData.scoreAndState }
                    NoteLabel { text: externalItem.modelData.importLine }
                    NoteLabel { text: externalItem.modelData.categoryLine }
                }
            }
            GradeSourceLink {
                linkName: "externalGradeVisit"
                link: group.modelData.visit
                place: external.placePrefix + group.index
                offer: external.offer
                target: external.course
                onOpenLink: (url, place) => external.openLink(url, place)
            }
        }
    }
}
