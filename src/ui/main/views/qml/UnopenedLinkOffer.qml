import QtQml

// A view's offer for the link no browser opened, handed down to the
// components that lay out its links: where the link was pressed (the view's
// own key, "" while every link opened), what the note shows there, and the
// copy request back to the view's model.
QtObject {
    property string place
    property string note
    property string address
    property string copyLabel
    signal copyRequested()
}
