#pragma once

// A cookie as the browser's cookie store lists it, independent of the web
// engine so that the rules over cookies are plain functions.

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

struct BrowserCookie {
    QString name;
    QString value;
    QString domain; // as the store reports it; may begin with a dot
    QString path;
    bool secure = false;
    bool httpOnly = false;
    std::optional<QDateTime> expires; // nothing for a session cookie

    bool operator==(const BrowserCookie&) const = default;
};

} // namespace fw
