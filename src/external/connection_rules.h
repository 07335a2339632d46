#pragma once

// Small pure rules over addresses that the external platform code shares.

#include <QString>
#include <optional>

namespace fw {

// The normalised https origin of an address: "https://", the host in lower
// case and ":port" for a port other than 443; no path, no trailing slash.
// Nothing when the scheme is not exactly "https" as written, the address
// carries a user name or password, or it has no host.
std::optional<QString> httpsOrigin(const std::optional<QString>& address);

} // namespace fw
