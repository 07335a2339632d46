pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A titled group that starts collapsed and opens on a click. A group with
// an expansion key opens as the student left it when a reload rebuilds it.
ColumnLayout {
    id: group
    required property string title
    // What the group belongs to, said after the title to screen readers
    // only: ten items' "分类依据" are then ten different names.
    property string context: ""
    property int pixelSize: Theme.bodySize
    property bool expanded: false
    // What the group shows, by identity ("sourceMap/MATH 221"); empty: not kept.
    property string expansionKey: ""
    property bool built: false
    Component.onCompleted: {
        expanded = ExpansionMemory.isExpanded(expansionKey, expanded)
        built = true
    }
    // A kept row that now shows another item opens as that item was left.
    onExpansionKeyChanged: if (built && expansionKey !== "") expanded = ExpansionMemory.isExpanded(expansionKey, false)
    // The title's wording tone ("secondary", "orange", ...); the label's own
    // colour when empty.
    property string tone: ""
    default property alias content: body.data
    spacing: 5
    visible: title !== ""

    AbstractButton {
        id: header
        FocusRing { shown: header.visualFocus }
        // A group's title that a reload or another group's opening moved
        // under the pointer, or another group's title in its place, takes no
        // double click's second press.
        ArrivalGuard { anchors.fill: parent; subject: header.Accessible.name }
        Accessible.onPressAction: clicked()
        objectName: "disclosureToggle"
        DisclosureState { expanded: group.expanded }
        Layout.fillWidth: true
        padding: 0
        onClicked: {
            group.expanded = !group.expanded
            ExpansionMemory.remember(group.expansionKey, group.expanded)
        }
        Accessible.name: group.context === "" ? group.title : group.title + " · " + group.context
        Accessible.role: Accessible.Button
        contentItem: DisclosureLabel {
            text: group.title
            expanded: group.expanded
            pixelSize: group.pixelSize
            color: group.tone !== "" ? tones.color(group.tone) : Theme.ink
        }
    }
    Tones { id: tones }

    ColumnLayout {
        id: body
        Layout.fillWidth: true
        Layout.leftMargin: 14
        spacing: 5
        visible: group.expanded
    }
}
