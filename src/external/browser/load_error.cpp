#include "load_error.h"

#include <gio/gio.h>
#include <webkit/webkit.h>

namespace fw {
namespace {

const QString kURLDomain = QStringLiteral("NSURLErrorDomain");

bool isDomain(const QString& name, GQuark domain)
{
    return name == QLatin1String(g_quark_to_string(domain));
}

} // namespace

LoadErrorClass loadErrorClass(const QString& engineDomain, int code, bool certificate)
{
    if ((isDomain(engineDomain, WEBKIT_NETWORK_ERROR) && code == WEBKIT_NETWORK_ERROR_CANCELLED)
        || (isDomain(engineDomain, G_IO_ERROR) && code == G_IO_ERROR_CANCELLED))
        return {kURLDomain, -999};
    if (isDomain(engineDomain, WEBKIT_POLICY_ERROR) && code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
        return {QStringLiteral("WebKitErrorDomain"), 102};
    if (certificate || isDomain(engineDomain, G_TLS_ERROR))
        return {kURLDomain, -1202};
    if (isDomain(engineDomain, G_RESOLVER_ERROR)
        || (isDomain(engineDomain, G_IO_ERROR)
            && (code == G_IO_ERROR_NETWORK_UNREACHABLE || code == G_IO_ERROR_HOST_UNREACHABLE)))
        return {kURLDomain, -1009};
    if (isDomain(engineDomain, G_IO_ERROR) && code == G_IO_ERROR_TIMED_OUT)
        return {kURLDomain, -1001};
    return {QStringLiteral("Other"), code};
}

LoadErrorClass timedOutLoadError()
{
    return {kURLDomain, -1001};
}

} // namespace fw
