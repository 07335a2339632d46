#pragma once

// The class of a failed load, as the browser records and words it: the
// error domains and codes its diagnostics and messages have always used,
// whatever the web engine and its network layer call them.

#include <QString>

namespace fw {

struct LoadErrorClass {
    QString domain; // "NSURLErrorDomain", "WebKitErrorDomain" or "Other"
    int code = 0;
    bool operator==(const LoadErrorClass&) const = default;
};

// From the engine's error domain name and code; certificate is set when
// the load failed on the server's certificate.
LoadErrorClass loadErrorClass(const QString& engineDomain, int code, bool certificate);

// A load the program stopped because no answer came within its time-out:
// the class of a request that timed out.
LoadErrorClass timedOutLoadError();

} // namespace fw
