#pragma once

// The session the connection controller may keep after a reading: the
// secure cookies of the verified page's host and its parent domains, the
// page address and a pending access challenge. An address carrying a
// password-like query item yields none. And what the window says when there
// is no verified session to hand over.

#include "browser_cookie.h"

#include "core/json_document.h"

#include <QUrl>
#include <optional>
#include <vector>

namespace fw {

// A cookie domain without its leading and trailing dots, as cookies are
// compared.
QString trimDots(QString text);

// The cookie domain, dots trimmed, has two non-empty labels and is the host
// or one of its parent domains.
bool cookieDomainCoversHost(const QString& cookieDomain, const QString& host);

// A secure cookie of the page's host or one of its parent domains.
bool cookieBelongsToPage(const BrowserCookie& cookie, const QUrl& page);

// name, value, domain, path, httpOnly and, with an expiry, expires in
// seconds since 1970; no "secure": every kept cookie is.
Json sessionCookieRecord(const BrowserCookie& cookie);

// A query item named password, passwd or pwd, in any letter case.
bool hasPasswordQueryItem(const QString& pageAddress);

// The snapshot before any practice platform sign-in is attached: nothing
// when the address carries a password-like query item.
std::optional<Json> sessionSnapshot(const std::vector<BrowserCookie>& cookies, const QString& pageAddress,
                                    const std::optional<Json>& accessChallenge);

// The practice platform keeps its page address without query or fragment;
// the empty text when it cannot be rebuilt.
QString practiceSnapshotURL(const QString& pageAddress);

// Whether a verified page and its cookie store may be exported at all.
bool hasExportableSession(const std::optional<QUrl>& verifiedPage, bool hasCookieStore, const Json& connection);

// What the login window does when an export finds no verified session.
struct SessionRefusal {
    QString diagnostic;  // recorded without fields
    QString message;
    bool becomesReader;  // the controller keeps the browser as its reader
    // Both clear "checking" and "finished" so the same window can go on.
};

enum class SessionExport { OrRefuse, AfterRead };

SessionRefusal sessionRefusal(SessionExport kind);

} // namespace fw
