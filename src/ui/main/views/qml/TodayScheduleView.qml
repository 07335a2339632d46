pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// "Today's classes": the count, the focus card, the later classes as a
// timeline, or the empty state; then the cancelled classes and the ended
// ones in a collapsed group. Every class opens its session sheet.
ColumnLayout {
    id: section
    required property TodayClassesModel model
    spacing: 14
    visible: model.shown

    SystemPalette { id: palette }
    Tones { id: tones }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: section.model.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeSize
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "todayClassesCount"
            text: section.model.countText
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallSize
            color: palette.placeholderText
        }
    }
    TodayClassFocusCard {
        objectName: "todayClassCard"
        Layout.fillWidth: true
        visible: section.model.emptyTitle === ""
        focusClass: section.model.focus
        onChosen: section.model.selectFocus()
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 0
        Repeater {
            model: KeptRows { values: section.model.timeline }
            delegate: AbstractButton {
                id: timelineRow
                FocusRing { shown: timelineRow.visualFocus }
                required property todayLaterClass modelData
                required property int index
                objectName: "todayTimelineClass"
                Layout.fillWidth: true
                topPadding: 9
                bottomPadding: 9
                Accessible.name: modelData.heading
                onClicked: section.model.selectTimeline(index)
                contentItem: RowLayout {
                    spacing: 14
                    ColumnLayout {
                        Layout.preferredWidth: 52
                        Layout.alignment: Qt.AlignTop
                        spacing: 3
                        Label {
                            text: timelineRow.modelData.start
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: Theme.headingSize
                            font.weight: Font.Medium
                        }
                        Label {
                            text: timelineRow.modelData.end
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.captionSize
                            color: palette.placeholderText
                        }
                    }
                    ColumnLayout {
                        Layout.preferredWidth: 8
                        Layout.fillHeight: true
                        spacing: 4
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 6
                            implicitHeight: 6
                            radius: 3
                            color: tones.color("accent")
                            opacity: 0.5
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.fillHeight: true
                            implicitWidth: 1
                            color: Qt.rgba(palette.text.r, palette.text.g, palette.text.b, 0.09)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 5
                        Label {
                            Layout.fillWidth: true
                            text: timelineRow.modelData.heading
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.headingSize
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                        NoteLabel { text: timelineRow.modelData.subline; font.pixelSize: Theme.smallSize }
                        NoteLabel { text: timelineRow.modelData.running; tone: "green"; font.pixelSize: Theme.captionSize }
                        SessionPills { labels: timelineRow.modelData.pills }
                    }
                }
                ArrivalGuard { anchors.fill: parent; subject: timelineRow.Accessible.name }
            }
        }
    }
    EmptyStateView {
        objectName: "todayClassesEmpty"
        Layout.fillWidth: true
        visible: section.model.emptyTitle !== ""
        title: section.model.emptyTitle
        detail: section.model.emptyDetail
    }
    Repeater {
        model: KeptRows { values: section.model.cancelled }
        delegate: LinkButton {
            required property string modelData
            required property int index
            objectName: "todayCancelledClass"
            text: modelData
            tone: "secondary"
            pixelSize: Theme.smallSize
            onClicked: section.model.selectCancelled(index)
        }
    }
    DisclosureGroup {
        objectName: "todayEndedClasses"
        Layout.fillWidth: true
        title: section.model.endedLabel
        pixelSize: Theme.smallSize
        Repeater {
            model: KeptRows { values: section.model.ended }
            delegate: LinkButton {
                required property string modelData
                required property int index
                objectName: "endedClassRow"
                Layout.fillWidth: true
                topPadding: 4
                bottomPadding: 4
                text: modelData
                tone: "secondary"
                pixelSize: Theme.smallSize
                onClicked: section.model.selectEnded(index)
            }
        }
    }
}
