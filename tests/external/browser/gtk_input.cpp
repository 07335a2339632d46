#include "gtk_input.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace fw::test {
namespace {

// A connection of its own, so the test's input never waits on GTK's queue.
Display* inputDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

Window windowOf(GtkWidget* widget)
{
    GtkNative* native = gtk_widget_get_native(widget);
    if (!native)
        return 0;
    GdkSurface* surface = gtk_native_get_surface(native);
    if (!surface || !GDK_IS_X11_SURFACE(surface))
        return 0;
    return gdk_x11_surface_get_xid(surface);
}

// Mapped by the X server itself, not only asked to be: input and focus
// may then go to it.
bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

} // namespace

bool onScreen(GtkWidget* widget)
{
    Display* display = inputDisplay();
    return display && widget && gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0
        && viewable(display, windowOf(widget));
}

bool clickWidget(GtkWidget* widget)
{
    Display* display = inputDisplay();
    if (!onScreen(widget))
        return false;
    GtkNative* native = gtk_widget_get_native(widget);
    const Window window = windowOf(widget);
    graphene_point_t middle = GRAPHENE_POINT_INIT(gtk_widget_get_width(widget) / 2.0f,
                                                   gtk_widget_get_height(widget) / 2.0f);
    graphene_point_t inWindow;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &middle, &inWindow))
        return false;
    double surfaceX = 0, surfaceY = 0;
    gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), static_cast<int>(inWindow.x + surfaceX),
                          static_cast<int>(inWindow.y + surfaceY), &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool typeKey(GtkWidget* widget, unsigned long keysym, bool withControl)
{
    Display* display = inputDisplay();
    if (!onScreen(widget))
        return false;
    const Window window = windowOf(widget);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    if (!GTK_IS_WINDOW(widget) && !gtk_widget_grab_focus(widget))
        return false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    if (code == 0 || (withControl && control == 0))
        return false;
    if (withControl)
        XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool activateAccessibly(GtkWidget* widget)
{
    // As GTK's accessible "click" answers a screen reader: a hidden or
    // disabled control refuses the press, any other is activated.
    if (!widget || !gtk_widget_is_sensitive(widget) || !gtk_widget_get_visible(widget))
        return false;
    return gtk_widget_activate(widget);
}

bool closeByTitleBar(GtkWidget* window)
{
    Display* display = inputDisplay();
    if (!GTK_IS_WINDOW(window) || !onScreen(window))
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowOf(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, event.xclient.window, False, NoEventMask, &event))
        return false;
    XSync(display, False);
    return true;
}

} // namespace fw::test
