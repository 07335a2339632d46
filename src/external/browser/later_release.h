#pragma once

// A GLib object held across an asynchronous call of the web engine and let
// go on a later turn of the main loop. WebKit answers a call from inside its
// own dispatch; when the program has meanwhile let go of the view or store
// the call was made on, the answer's reference is the last one, and the
// object must not be finalised in the middle of that dispatch.

#include <glib-object.h>

namespace fw {

class LaterRelease {
public:
    explicit LaterRelease(gpointer object) : m_object(g_object_ref(object)) {}
    ~LaterRelease()
    {
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            +[](gpointer held) {
                g_object_unref(held);
                return G_SOURCE_REMOVE;
            },
            m_object, nullptr);
    }
    LaterRelease(const LaterRelease&) = delete;
    LaterRelease& operator=(const LaterRelease&) = delete;

private:
    gpointer m_object;
};

} // namespace fw
