import QtQuick

// The colours of the wording tones, taken from the main window's Theme:
// accent for action, orange only for what needs the student, red only for
// a failure, slate for what is secondary.
QtObject {
    function color(key: string): color {
        switch (key) {
        case "primary": return Theme.ink
        case "accent": return Theme.link
        case "green": return Theme.green
        case "orange": return Theme.orange
        case "red": return Theme.red
        default: return Theme.secondary
        }
    }
}
