pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The summary card's first row: the section's title and, when there are
// requirements to show, the button that scrolls to them.
RowLayout {
    id: row
    required property requirementSection section
    signal openRequested()
    spacing: 10

    AppIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 6
        name: "system-search-symbolic"
        size: 20
        color: Theme.ink
    }
    Label {
        objectName: "requirement-entry-title"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: row.section.entryTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.ink
        font.pixelSize: Theme.sheetTitleSize
        font.bold: true
    }
    AppButton {
        objectName: "requirement-entry-open"
        Layout.alignment: Qt.AlignTop
        visible: row.section.showsEntryButton
        text: "查看要求与依据"
        onClicked: row.openRequested()
        RequirementRefreshUIFrame { frameId: "requirement-entry-open" }
    }
}
