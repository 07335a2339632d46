/*
 * Splits an address with QUrl and answers two stricter questions from the parts: its https origin,
 * and whether it is a bare https address. Both go through urlComponents, so they agree on what
 * counts as a scheme, host or user.
 */
#include "url_components.h"

#include <QUrl>

namespace fw {

std::optional<URLComponents> urlComponents(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    URLComponents parts;
    // QUrl lower-cases the scheme; the scheme compared must be the one written.
    if (!url.scheme().isEmpty())
        parts.scheme = text.left(url.scheme().size());
    parts.host = url.host(QUrl::FullyDecoded).toLower();
    parts.port = url.port();
    parts.path = url.path(QUrl::FullyEncoded);
    // Looks for the "@" itself, since an empty user name would look like none.
    parts.hasUser = url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'));
    // A colon in the user info counts as a password even with nothing after it.
    parts.hasPassword = !url.password(QUrl::FullyEncoded).isEmpty()
        || url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':'));
    parts.hasQuery = url.hasQuery();
    parts.hasFragment = url.hasFragment();
    return parts;
}

std::optional<QString> httpsOriginString(const QString& text)
{
    const auto parts = urlComponents(text);
    if (!parts || parts->scheme != QStringLiteral("https") || parts->host.isEmpty() || parts->hasUser
        || parts->hasPassword)
        return std::nullopt;
    QString origin = QStringLiteral("https://") + parts->host;
    // Port 443 is the https default, so naming it gives the same origin as leaving it out, while
    // 8443 is kept.
    if (parts->port >= 0 && parts->port != 443)
        origin += QLatin1Char(':') + QString::number(parts->port);
    return origin;
}

bool isPlainHttpsAddress(const QString& text)
{
    const auto parts = urlComponents(text);
    return parts && parts->scheme == QStringLiteral("https") && !parts->host.isEmpty() && !parts->hasUser
        && !parts->hasPassword && !parts->hasQuery && !parts->hasFragment;
}

} // namespace fw
