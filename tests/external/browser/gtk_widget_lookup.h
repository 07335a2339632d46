#pragma once

// Finds a GTK widget the way a driven test names it: by the widget name the
// program gave it, anywhere below a root.
#include <gtk/gtk.h>

namespace fw::test {

inline GtkWidget* findNamed(GtkWidget* root, const char* name)
{
    if (g_strcmp0(gtk_widget_get_name(root), name) == 0)
        return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child; child = gtk_widget_get_next_sibling(child))
        if (GtkWidget* found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace fw::test
