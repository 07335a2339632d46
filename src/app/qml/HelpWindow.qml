pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.App
import Fernwhistle.Main

// The built-in guide: topics and search on the left, the chosen topic on
// the right. Closing only hides the window; the application reuses it.
Window {
    id: window
    required property HelpViewModel model

    width: 780
    height: 570
    minimumWidth: 640
    minimumHeight: 420
    title: model.windowTitle
    color: palette.window

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    WindowCloseKeys {}

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 215
            Layout.fillHeight: true
            color: palette.base

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 18
                // Tight enough that every topic shows at the guide's own size.
                spacing: 10

                Label {
                    text: window.model.heading
                    font.pixelSize: Theme.cardTitleSize
                    font.weight: Font.DemiBold
                }
                AppTextField {
                    objectName: "helpSearchField"
                    Layout.fillWidth: true
                    Accessible.name: window.model.searchPlaceholder
                    placeholderText: window.model.searchPlaceholder
                    text: window.model.query
                    onTextEdited: window.model.query = text
                    onAccepted: window.model.openSingleMatch()
                }
                ListView {
                    id: topicList
                    objectName: "helpTopicList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    // A list cut by a short window says so: the topics below
                    // are a scroll away, not hidden under the buttons.
                    ScrollBar.vertical: ScrollBar {
                        objectName: "helpTopicScrollBar"
                        policy: topicList.contentHeight > topicList.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }
                    spacing: 1
                    model: window.model.topics
                    delegate: HelpTopicRow {
                        width: ListView.view.width
                        onActivated: index => window.model.selectTopic(index)
                    }
                    Label {
                        objectName: "helpNoMatches"
                        anchors.top: parent.top
                        visible: !window.model.hasMatches
                        text: window.model.noMatchText
                        color: palette.placeholderText
                        textFormat: Text.PlainText
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: window.model.localContentCaption
                    color: palette.placeholderText
                    font.pixelSize: Theme.smallSize
                    wrapMode: Text.Wrap
                }
                // Two text buttons under the caption: they take a line each,
                // so the topics above keep the room, and a label given less
                // room than its text ends in "…" inside the column.
                LinkButton {
                    objectName: "helpFeedbackButton"
                    Layout.fillWidth: true
                    text: window.model.feedbackLabel
                    onClicked: window.model.requestFeedback()
                }
                LinkButton {
                    objectName: "helpBetaSummaryButton"
                    Layout.fillWidth: true
                    text: window.model.betaTestLabel
                    onClicked: window.model.requestBetaSummary()
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: palette.mid
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 20

                Item { Layout.preferredHeight: 8 }
                SelectableText {
                    objectName: "helpTopicTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    text: window.model.topicTitle
                    font.pixelSize: Theme.pageTitleSize
                    font.weight: Font.DemiBold
                }
                SelectableText {
                    Layout.fillWidth: true
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    text: window.model.topicSummary
                    color: palette.placeholderText
                }
                Repeater {
                    model: window.model.sections
                    delegate: ColumnLayout {
                        id: section
                        required property helpSection modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 28
                        Layout.rightMargin: 28
                        spacing: 7
                        SelectableText {
                            Layout.fillWidth: true
                            text: section.modelData.heading
                            font.pixelSize: Theme.emphasisSize
                            font.weight: Font.DemiBold
                        }
                        SelectableText {
                            Layout.fillWidth: true
                            text: section.modelData.body
                            font.pixelSize: Theme.headingSize
                        }
                    }
                }
                Item { Layout.preferredHeight: 8 }
            }
        }
    }
}
