pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The one expandable source block of the requirement views: a bordered,
// focusable button with the title and a chevron, and below it the content
// while expanded. The expanded state is the section model's, kept under the
// identifier, so a republished document leaves an opened block open.
ColumnLayout {
    id: disclosure
    required property RequirementSectionViewModel sectionModel
    required property string title
    // Reaches the student only through the screen reader's name.
    property string context: ""
    required property string identifier
    // Where the section model keeps the state; the identifier unless two
    // views share one identifier.
    property string stateKey: identifier
    // Counts only the first time the identifier appears.
    property bool firstExpanded: false
    readonly property bool expanded: sectionModel.expandedRevision >= 0
                                     && sectionModel.isExpanded(stateKey, firstExpanded)
    default property alias content: body.data
    spacing: 10

    RequirementDisclosureButton {
        id: toggle
        objectName: disclosure.identifier
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 16
        expanded: disclosure.expanded
        accessibleName: disclosure.context === "" ? disclosure.title
                                                  : disclosure.title + " · " + disclosure.context
        accessibleHint: "聚焦后按空格键展开或收起来源内容"
        // Makes the button part of the window's accessible tree; the name,
        // hint and value come from the button itself.
        Accessible.role: Accessible.Button
        Accessible.name: toggle.accessibleName
        Accessible.description: toggle.accessibleHint
        onClicked: disclosure.sectionModel.toggleExpanded(disclosure.stateKey)

        Rectangle {
            anchors.fill: parent
            radius: Theme.buttonRadius
            color: toggle.pressed || toggle.hovered ? Theme.selection : Theme.card
            border.width: 1
            border.color: Theme.line
        }
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            AppIcon {
                objectName: "disclosureChevron"
                name: disclosure.expanded ? "pan-down-symbolic" : "pan-end-symbolic"
                color: Theme.secondary
            }
            Label {
                Layout.fillWidth: true
                text: disclosure.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.ink
                font.pixelSize: Theme.bodySize
                Accessible.ignored: true
            }
        }
        FocusRing { shown: toggle.visualFocus }
        // Another block's title that an opened block or a republished
        // document moved under the pointer takes no double click's second
        // press.
        ArrivalGuard { anchors.fill: parent; subject: toggle.accessibleName }
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 8
        visible: disclosure.expanded
    }
}
