#pragma once

// The parts of an address text, read strictly (an address that does not
// parse as a URL has no parts), and the normalised https origin that
// connections, receipts and observations are compared by.

#include <QString>
#include <optional>

namespace fw {

struct URLComponents {
    QString scheme;  // as written, not case-folded
    QString host;    // lowercase; empty when absent
    int port = -1;   // -1 when the address names none
    QString path;
    bool hasUser = false;     // a user part, even an empty one ("https://@host")
    bool hasPassword = false;
    bool hasQuery = false;    // a "?", even with nothing after it
    bool hasFragment = false; // a "#", even with nothing after it
};

// Nothing when the text does not parse as an absolute or relative URL.
std::optional<URLComponents> urlComponents(const QString& text);

// "https://" + lowercase host, + ":" + port when a port other than 443 is
// named; nothing when the text does not parse, its scheme is not exactly
// "https", its host is missing or empty, or it carries a user or password.
// Path, query and fragment are ignored.
std::optional<QString> httpsOriginString(const QString& text);

// The address may stand as a source link: it parses, its scheme is exactly
// "https", it has a host, and no user, password, query or fragment.
bool isPlainHttpsAddress(const QString& text);

} // namespace fw
