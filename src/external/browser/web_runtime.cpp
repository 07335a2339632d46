#include "web_runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <gtk/gtk.h>

#include <cstdlib>

namespace fw {
namespace {

constexpr const char* kProgramName = "Fernwhistle";

} // namespace

bool qtRunsGLibEventLoop()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

bool ensureWebRuntime()
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    if (!qtRunsGLibEventLoop())
        return false;
    static const bool initialised = [] {
        // A remote inspector would let anything on the machine read the
        // platform pages, their sessions and the injected scripts.
        ::unsetenv("WEBKIT_INSPECTOR_SERVER");
        ::unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        // GTK names the program to screen readers and window managers by
        // these; without them its windows belong to "Unnamed".
        g_set_prgname(kProgramName);
        g_set_application_name(kProgramName);
        return gtk_init_check() != FALSE;
    }();
    return initialised;
}

} // namespace fw
