pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The seven-day beta summary: the local figures of the test, its export,
// and what the developer would like to hear afterwards. Closing only hides
// the window; the application reuses it.
Window {
    id: window
    required property BetaUsageModel usage
    readonly property betaUsageTexts texts: window.usage.texts

    width: 590
    height: 660
    minimumWidth: 470
    minimumHeight: 440
    title: window.texts.windowTitle
    readonly property int readingWidth: 560
    color: palette.window

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    WindowCloseKeys {}

    ScrollView {
        id: scroller
        anchors.fill: parent
        ScrollBar.vertical: SheetScrollBar { parent: scroller }
        contentWidth: availableWidth

        ColumnLayout {
            x: 26
            // Up to a reading width: in a wide window a figure would stand
            // a screen's width from its label, no longer read as one row.
            width: Math.min(scroller.availableWidth - 52, window.readingWidth)
            spacing: 18

            Item { Layout.preferredHeight: 8 }
            Label {
                Layout.fillWidth: true
                text: window.texts.heading
                font.pixelSize: Theme.panelTitleSize
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
            Label {
                objectName: "betaSummaryUnavailable"
                Layout.fillWidth: true
                visible: window.usage.unavailable
                text: window.texts.unavailable
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Label {
                objectName: "betaSummaryNotStarted"
                Layout.fillWidth: true
                visible: !window.usage.unavailable && !window.usage.hasSnapshot
                text: window.texts.notStarted
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            ColumnLayout {
                objectName: "betaSummaryFigures"
                Layout.fillWidth: true
                visible: !window.usage.unavailable && window.usage.hasSnapshot
                spacing: 18

                TextEdit {
                    objectName: "betaSummaryParticipant"
                    Layout.fillWidth: true
                    readOnly: true
                    // Read as the text it shows: Qt Quick leaves a text edit without
                    // Accessible properties out of the accessibility tree.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: window.texts.participantLine
                    font.pixelSize: Theme.captionSize
                    color: palette.placeholderText
                }
                Label {
                    Layout.fillWidth: true
                    text: window.texts.progressLine
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Label {
                    Layout.fillWidth: true
                    text: window.texts.datesLine
                    font.pixelSize: Theme.captionSize
                    color: palette.placeholderText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Repeater {
                    model: window.usage.rows
                    delegate: RowLayout {
                        id: row
                        required property int index
                        required property betaUsageRow modelData
                        objectName: "betaSummaryRow-" + index
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.label
                            color: palette.placeholderText
                            font.pixelSize: Theme.headingSize
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        Label {
                            Layout.alignment: Qt.AlignTop
                            text: row.modelData.value
                            font.pixelSize: Theme.headingSize
                            textFormat: Text.PlainText
                        }
                    }
                }
                BetaSummaryExportButton { usage: window.usage }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: palette.mid
            }
            Label {
                Layout.fillWidth: true
                text: window.texts.privacyNote
                font.pixelSize: Theme.captionSize
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Label {
                Layout.fillWidth: true
                text: window.texts.questionsTitle
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Label {
                Layout.fillWidth: true
                text: window.texts.questions
                lineHeight: 1.3
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Label {
                Layout.fillWidth: true
                text: window.texts.noResponse
                font.pixelSize: Theme.captionSize
                color: palette.placeholderText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Item { Layout.preferredHeight: 8 }
        }
    }

    // Each showing brings the record up to date.
    onVisibleChanged: if (visible) window.usage.refresh()
}
