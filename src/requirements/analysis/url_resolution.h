#pragma once

// Resolution of a link target against the URL of the page it stands on, as
// RFC 3986 section 5.2 describes it, working on the text itself: nothing is
// case-folded, percent-decoded or re-encoded, so the resolved text is the
// one the engine pinned, byte for byte.

#include <QString>
#include <optional>

namespace fw {

// The five components of a URI reference (RFC 3986 appendix B); a component
// that is absent differs from one that is present and empty.
struct UriReference {
    std::optional<QString> scheme;
    std::optional<QString> authority;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

// Nothing for a text that cannot be a URI reference: one holding a space, a
// control character or a character outside ASCII that a link must have
// percent-encoded, a malformed scheme, or a "%" not followed by two hex
// digits.
std::optional<UriReference> parseUriReference(const QString& text);
QString composedUri(const UriReference& reference);

// RFC 3986 section 5.2.4.
QString removedDotSegments(const QString& path);

// The target URI of the reference against the base; nothing when either
// does not parse or the base has no scheme (it is not absolute).
std::optional<UriReference> resolvedUriReference(const QString& reference, const QString& base);
std::optional<QString> resolvedUri(const QString& reference, const QString& base);

} // namespace fw
