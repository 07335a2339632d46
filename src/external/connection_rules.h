#pragma once

// Small pure rules over addresses that the external platform code shares.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <optional>

namespace fw {

// The normalised https origin of an address: "https://", the host in lower
// case and ":port" for a port other than 443; no path, no trailing slash.
// Nothing when the scheme is not exactly "https" as written, the address
// carries a user name or password, or it has no host.
std::optional<QString> httpsOrigin(const std::optional<QString>& address);

// The origins at which the connection may sign in: the entries of
// "browser_identity"."authentication_origins" already written as normalised
// origins (anything else is dropped), the origin of "allowed_origin", and
// the origin of "entry_url" when that is a course's external-tool or
// module-item launch page.
QSet<QString> allowedAuthenticationOrigins(const Json& connection);

} // namespace fw
