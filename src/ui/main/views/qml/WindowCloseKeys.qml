pragma ComponentBehavior: Bound
import QtQuick

// The keys that close a window of its own (the guide, feedback, the usage
// summary, announcements): Escape and the desktop's Close (Ctrl+W). It lies
// in the window's content, so that a sheet or list open over that content
// takes the keys first and Escape closes only it.
Item {
    id: keys

    Shortcut {
        sequences: ["Ctrl+W", "Escape"]
        onActivated: keys.Window.window.close()
    }
}
