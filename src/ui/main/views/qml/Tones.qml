import QtQuick

// The colours of the wording tones, one place for the whole main view.
QtObject {
    property SystemPalette palette: SystemPalette {}

    function color(key: string): color {
        switch (key) {
        case "primary": return palette.text
        case "accent": return "#2f6fdf"
        case "green": return "#2e8b47"
        case "orange": return "#d9822b"
        case "red": return "#d23c3c"
        default: return palette.placeholderText
        }
    }
}
