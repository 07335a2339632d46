pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// One requirement or rule of a course: its meeting type, its text, the
// review note and its source.
ColumnLayout {
    id: row
    required property courseRequirementRow modelData
    required property int index
    // The course's code, said after the source link to screen readers.
    required property string course
    // The view's offer for a link no browser opened, and the prefix that,
    // with this row's position, makes its source link's place.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    signal linkActivated(string url, string place)
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6
    spacing: 6

    Label {
        visible: text !== ""
        text: row.modelData.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
    }
    SelectableText { text: row.modelData.text }
    NoteLabel { text: row.modelData.reviewNote; tone: "orange" }
    SourceLink {
        link: row.modelData.source
        place: row.placePrefix + row.index
        offer: row.offer
        target: (row.modelData.label === "" ? row.modelData.text : row.modelData.label) + " · " + row.course
        onLinkActivated: (url, place) => row.linkActivated(url, place)
    }
}
