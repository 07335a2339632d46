#pragma once

// Which document texts may become links. Strings from documents are
// untrusted: a link is offered only for a text that parses as a URL whose
// scheme, exactly as written (case-sensitive), is one the caller allows.
// Opening still goes through the platform's URL opener.

#include "platform/url_opener.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>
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

// How a view hands a page to the browser, offering its address where no
// browser takes it: whether the opening started.
using OpenPage = std::function<bool(const QUrl& page, LinkSchemes schemes)>;

} // namespace fw
