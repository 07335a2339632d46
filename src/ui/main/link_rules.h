#pragma once

// Which document texts may become links. Strings from documents are
// untrusted: a link is offered only for a text that parses as a URL whose
// scheme, exactly as written (case-sensitive), is one the caller allows.
// Opening still goes through the platform's URL opener.

#include <QString>
#include <QStringView>
#include <QUrl>
#include <initializer_list>
#include <optional>

namespace fw {

std::optional<QUrl> linkURL(const QString& text, std::initializer_list<QStringView> allowedSchemes);
// Captured official sources and evidence: "https" only.
std::optional<QUrl> httpsLinkURL(const QString& text);
// An "https" link with a host and without a user or password part: an
// address such as "https://school.edu@evil.example/" reads as one host and
// opens another, so it is no link at all.
std::optional<QUrl> httpsLinkWithoutUserURL(const QString& text);

} // namespace fw
