#pragma once

// What a student does to a GTK window on the virtual display: pointer
// clicks and keys go through the X server's test extension, so GTK takes
// them as it takes a real mouse and keyboard; the press an assistive
// technology sends runs the widget's activation, which is what GTK's
// accessible "click" action calls.

typedef struct _GtkWidget GtkWidget;

namespace fw::test {

// The widget is laid out in a window the X server shows.
bool onScreen(GtkWidget* widget);

// Moves the pointer to the middle of the shown widget and clicks the first
// button. False when the widget is not on screen.
bool clickWidget(GtkWidget* widget);

// Gives the keyboard to the widget's window, focuses the widget (unless it
// is the window itself) and types the key (an X keysym, e.g. XK_Return),
// with Control held when asked.
bool typeKey(GtkWidget* widget, unsigned long keysym, bool withControl = false);

// A screen reader's press of the control.
bool activateAccessibly(GtkWidget* widget);

// The close button of the window's title bar: the window manager draws it
// and, when it is clicked, asks the window to close (WM_DELETE_WINDOW), as
// this does for the shown top-level window. There is no window manager on
// the virtual display to ask.
bool closeByTitleBar(GtkWidget* window);

} // namespace fw::test
