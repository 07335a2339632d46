#pragma once

// Where the saved session of a connection's official launch is kept: the
// keychain account of the cookies that a Canvas course page handed to the
// platform when it launched it. Only a generic connection entered through
// a Canvas course, whose contract lets the browser launch it itself, keeps
// one.

#include "browser_cookie.h"

#include "core/json_document.h"

#include <QDateTime>
#include <vector>

#include <QString>
#include <optional>

namespace fw {

// True when the address is a page inside the connection's Canvas course:
// the contract requires a Canvas session, the address's https origin is the
// contract's "launch_origin", and its path begins with "/courses/<course_id>/"
// (the course page itself, without the slash after the number, is not one).
bool isCanvasCourseEntry(const std::optional<QString>& address, const Json& connection);

// "official-launch." and the lowercase SHA-256 of "<id>|<launch_origin>";
// nothing when the connection keeps no official launch session.
std::optional<QString> officialLaunchReceiptKey(const Json& connection);

// The contract under "official_launch_contract", empty when absent.
Json officialLaunchContract(const Json& connection);

// A secure, HTTP-only, unexpired cookie of exactly the launch host (leading
// and trailing dots ignored): cookies of a parent or sibling domain do not
// count.
bool isLaunchSessionCookie(const BrowserCookie& cookie, const Json& connection, const QDateTime& now);

// The saved form of a launch session cookie.
Json cookieRecord(const BrowserCookie& cookie);

// The "official_launch_session_v1" record of the first 32 launch session
// cookies, in the store's order; nothing when the connection keeps no
// launch session or no cookie qualifies.
std::optional<Json> buildLaunchSessionRecord(const std::vector<BrowserCookie>& cookies, const Json& connection,
                                             const QDateTime& now);

// The stored cookie records that may be put back: only from a record of
// this connection and launch origin saved within the last day, at most 32.
JsonList restorableLaunchCookies(const Json& record, const Json& connection, const QDateTime& now);

bool isRestorableCookieRecord(const Json& cookie, const QString& launchHost, const QDateTime& now);

} // namespace fw
