pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The sync health details: whether core data is usable, what is available,
// what still needs verifying, which extra sources are limited, and the raw
// source health. Escape or a click outside closes it.
Popup {
    id: popup
    required property SyncStatusLabelModel model

    objectName: "syncDetailsPopup"
    // Named by its title to screen readers, which present it as a dialog.
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.model.detailsTitle
    }
    width: 420
    // Down to the window's foot at most, less a margin; what does not fit
    // scrolls, at every window size.
    // Where the pop-up's top lies in the window, taken again whenever the
    // status label under it moves (under a long title in a narrow window)
    // or the window changes its height.
    property real topInWindow: 0
    function placeTop() {
        popup.topInWindow = popup.parent ? popup.parent.mapToItem(null, 0, popup.y).y : 0
    }
    onAboutToShow: placeTop()
    Connections {
        target: popup.parent
        ignoreUnknownSignals: true
        function onYChanged() { popup.placeTop() }
        function onParentChanged() { popup.placeTop() }
    }
    readonly property real windowHeight: popup.parent && popup.parent.Window.window ? popup.parent.Window.height : 0
    onWindowHeightChanged: placeTop()
    readonly property real roomBelow: popup.windowHeight > 0 ? popup.windowHeight - popup.topInWindow - 12 : 520
    height: Math.min(520, column.implicitHeight + 2 * padding, roomBelow)
    padding: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A drop-down under the status, on the sheets' surface.
    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.card
        border.color: Theme.line
    }

    Tones { id: tones }

    ScrollView {
        id: scroller
        anchors.fill: parent
        ScrollBar.vertical: SheetScrollBar { parent: scroller; inset: Theme.cardRadius }
        contentWidth: availableWidth

        ColumnLayout {
            id: column
            width: scroller.availableWidth
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 22
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                Label {
                    objectName: "syncDetailsTitle"
                    Layout.fillWidth: true
                    text: popup.model.detailsTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.emphasisSize
                    font.weight: Font.DemiBold
                }
                AppToolButton {
                    id: helpButton
                    objectName: "syncDetailsHelp"
                    // The guide's question-mark symbol, as every sheet's help.
                    text: popup.model.helpLabel
                    icon.name: "help-browser-symbolic"
                    Accessible.role: Accessible.Button
                    Accessible.name: popup.model.helpLabel
                    HoverToolTip { control: helpButton; text: popup.model.helpLabel }
                    onClicked: popup.model.showHelp()
                }
            }
            DetailsText {
                objectName: "syncDetailsState"
                text: popup.model.stateSentence
                color: tones.color(popup.model.tone)
            }
            DetailsText { text: popup.model.localError; color: tones.color("red") }
            DetailsText { text: popup.model.availabilityHeading; font.weight: Font.DemiBold }
            Repeater {
                model: popup.model.availableLines
                delegate: DetailsText {
                    required property string modelData
                    text: modelData
                }
            }
            DetailsText {
                text: popup.model.coreIssuesHeading
                font.weight: Font.DemiBold
                color: tones.color(popup.model.tone)
            }
            Repeater {
                model: popup.model.coreIssues
                delegate: IssueRow {}
            }
            DetailsText { text: popup.model.additionalHeading; font.weight: Font.DemiBold }
            DetailsText { text: popup.model.additionalNote; color: tones.color("secondary") }
            Repeater {
                model: popup.model.additionalIssues
                delegate: IssueRow {}
            }
            DetailsText { text: popup.model.additionalFooter; color: tones.color("secondary") }
            DisclosureGroup {
                objectName: "syncTechnicalDetails"
                Layout.fillWidth: true
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                Layout.bottomMargin: 22
                title: popup.model.technicalTitle
                pixelSize: Theme.headingSize
                TextEdit {
                    Layout.fillWidth: true
                    readOnly: true
                    // Read as the text it shows: Qt Quick leaves a text edit without
                    // Accessible properties out of the accessibility tree.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: "monospace"
                    font.pixelSize: Theme.bodySize
                    color: tones.color("primary")
                    text: popup.model.technicalText
                }
            }
        }
    }

    component DetailsText: Label {
        Layout.fillWidth: true
        Layout.leftMargin: 22
        Layout.rightMargin: 22
        visible: text !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.headingSize
    }

    component IssueRow: ColumnLayout {
        id: row
        required property syncIssue modelData
        Tones { id: rowTones }
        Layout.fillWidth: true
        Layout.leftMargin: 22
        Layout.rightMargin: 22
        spacing: 5
        Label {
            Layout.fillWidth: true
            text: row.modelData.line
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headingSize
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: row.modelData.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
            color: rowTones.color("secondary")
        }
    }
}
