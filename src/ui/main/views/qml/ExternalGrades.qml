pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Fernwhistle.Main

// What each connected external platform shows for the course: one
// collapsed group per platform with its note, last verification, counts,
// items and the way to its own grade page.
ColumnLayout {
    id: external
    required property var groups
    signal openLink(string url)
    Layout.fillWidth: true
    visible: groups.length > 0
    spacing: 8

    Repeater {
        model: external.groups
        delegate: DisclosureGroup {
            id: group
            required property externalGradeGroup modelData
            objectName: "externalGradeGroup"
            Layout.fillWidth: true
            title: modelData.title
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
                objectName: "externalGradeVisit"
                link: group.modelData.visit
                onOpenLink: url => external.openLink(url)
            }
        }
    }
}
