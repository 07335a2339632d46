#include "link_rules.h"

#include "core/url_components.h"

namespace fw {

std::optional<QUrl> linkURL(const QString& text, std::initializer_list<QStringView> allowedSchemes)
{
    // QUrl lower-cases the scheme it reports, so the scheme is compared as
    // the document wrote it: "HTTPS://..." is not accepted as "https".
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    const QStringView written = QStringView(text).left(colon);
    bool allowed = false;
    for (const QStringView scheme : allowedSchemes)
        allowed = allowed || written == scheme;
    if (!allowed)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != written)
        return std::nullopt;
    return url;
}

std::optional<QUrl> httpsLinkURL(const QString& text)
{
    return linkURL(text, {u"https"});
}

std::optional<QUrl> httpsLinkWithoutUserURL(const QString& text)
{
    std::optional<QUrl> url = httpsLinkURL(text);
    const std::optional<URLComponents> parts = urlComponents(text);
    if (!url || !parts || parts->host.isEmpty() || parts->hasUser || parts->hasPassword)
        return std::nullopt;
    return url;
}

} // namespace fw
