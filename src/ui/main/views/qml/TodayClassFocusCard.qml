pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The card of today's next or running class: status and countdown, course,
// type and section, time and place, a timetable-conflict warning, the
// session's highlights and a link to its details. A click anywhere on it
// chooses the class.
Surface {
    id: card
    // See TodayClassesModel.focus.
    required property todayClassFocus focusClass
    signal chosen()
    spacing: 14
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.22)
    readonly property color accent: tones.color("accent")

    SystemPalette { id: palette }
    Tones { id: tones }

    TapHandler { onTapped: card.chosen() }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: card.focusClass.status
            textFormat: Text.PlainText
            font.pixelSize: Theme.smallSize
            font.weight: Font.DemiBold
            color: card.accent
        }
        Item { Layout.fillWidth: true }
        Badge {
            objectName: "todayClassBadge"
            text: card.focusClass.badge
            tone: card.focusClass.badgeTone
        }
    }
    Label {
        objectName: "todayClassCourse"
        text: card.focusClass.courseCode
        textFormat: Text.PlainText
        font.pixelSize: Theme.largeDisplaySize
        font.weight: Font.DemiBold
    }
    NoteLabel { text: card.focusClass.courseName }
    NoteLabel { text: card.focusClass.typeAndSection }
    Flow {
        Layout.fillWidth: true
        spacing: 20
        Label {
            text: card.focusClass.time
            textFormat: Text.PlainText
            font.pixelSize: Theme.displaySize
            font.weight: Font.Medium
        }
        Label {
            text: card.focusClass.locationGlyph + " " + card.focusClass.location
            textFormat: Text.PlainText
            font.pixelSize: Theme.cardTitleSize
            font.weight: Font.Medium
        }
    }
    NoteLabel { text: card.focusClass.conflict; font.pixelSize: Theme.captionSize }
    // The session's highlights: preparation, class items, what to bring.
    Rectangle {
        Layout.fillWidth: true
        visible: card.focusClass.highlights.sections.length > 0 || card.focusClass.highlights.note !== ""
        implicitHeight: highlights.implicitHeight + 28
        radius: 10
        color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.045)
        ColumnLayout {
            id: highlights
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            Repeater {
                model: card.focusClass.highlights.sections
                delegate: ColumnLayout {
                    id: section
                    required property sessionHighlightSection modelData
                    Layout.fillWidth: true
                    spacing: 10
                    Label {
                        text: section.modelData.heading
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.headingSize
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: section.modelData.rows
                        delegate: Label {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.emphasisSize
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            NoteLabel { text: card.focusClass.highlights.note; font.pixelSize: Theme.smallSize }
        }
    }
    LinkButton {
        objectName: "todayClassDetails"
        text: card.focusClass.detailsLabel
        pixelSize: Theme.smallSize
        onClicked: card.chosen()
    }
}
