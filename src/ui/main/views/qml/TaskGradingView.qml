import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// A task's published score above its grading significance.
ColumnLayout {
    id: view
    required property taskGrading value
    // The view's offer for a link no browser opened, and the prefix of this
    // view's places in it.
    property UnopenedLinkOffer offer: null
    property string placePrefix
    // A link was pressed at `place` (this view's own key for it).
    signal linkChosen(string url, string place)
    signal helpChosen()
    spacing: 5

    Label {
        visible: text !== ""
        text: view.value.score
        textFormat: Text.PlainText
        font.pixelSize: Theme.cardTitleSize
        font.weight: Font.DemiBold
    }
    GradingSignificanceView {
        Layout.fillWidth: true
        value: view.value.significance
        offer: view.offer
        placePrefix: view.placePrefix
        onLinkChosen: (url, place) => view.linkChosen(url, place)
        onHelpChosen: view.helpChosen()
    }
}
