#pragma once

// The address rules the browser asks before a page counts as the
// connection's platform, and the assembly of the injected scripts. Pure
// functions of an address and the connection record.

#include "core/json_document.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// The dictionary under key, or an empty dictionary.
Json dictionaryValue(const Json& document, std::string_view key);

// An https address without user or password, on the connection's origin
// (generic), on a host of its platform (Gradescope, the practice platform),
// or on the host of one of its Canvas external tools (anything else).
bool isAllowedPlatformOrigin(const QUrl& url, const Json& connection);

// The path and query name no action (submit, delete, start, ...) as a whole
// segment.
bool isSafePlatformPath(const QUrl& url);

// The connection's own course page on its platform.
bool isConnectionPlatformPage(const QUrl& url, const Json& connection);

// Nothing, the empty text, about:blank, or an https address with a host
// and no user or password.
bool isPermittedPopupURL(const std::optional<QUrl>& url);

// The practice platform's sign-in capture, assembled once.
QString sessionCaptureScript();

// The practice platform's sign-in restore for one page, with a fresh nonce;
// nothing when the record does not belong to the page or is too large.
std::optional<QString> sessionRestoreScript(const Json& record, const QUrl& pageURL, const Json& connection);

} // namespace fw
