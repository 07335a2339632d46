import QtQuick

// The colours of the wording tones, taken from the main window's Theme.
QtObject {
    property SystemPalette palette: SystemPalette {}

    function color(key: string): color {
        switch (key) {
        case "primary": return palette.text
        case "accent": return Theme.link
        case "green": return Theme.green
        case "orange": return Theme.orange
        case "red": return Theme.red
        default: return palette.placeholderText
        }
    }
}
