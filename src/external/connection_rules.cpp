#include "connection_rules.h"

#include "core/regex_search.h"

#include <QUrl>

namespace fw {

std::optional<QString> httpsOrigin(const std::optional<QString>& address)
{
    if (!address)
        return std::nullopt;
    // Compared as written: QUrl would lower-case a scheme in capitals.
    if (!address->startsWith(QLatin1String("https:")))
        return std::nullopt;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    QString host = url.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString origin = QStringLiteral("https://") + host;
    const int port = url.port(-1);
    if (port != -1 && port != 443)
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

QSet<QString> allowedAuthenticationOrigins(const Json& connection)
{
    QSet<QString> origins;
    const Json identity = objectValue(connection, "browser_identity");
    for (const QString& entry : stringArrayValue(identity, "authentication_origins").value_or(QStringList{})) {
        if (httpsOrigin(entry) == std::optional<QString>(entry))
            origins.insert(entry);
    }
    if (const auto allowed = httpsOrigin(stringValue(connection, "allowed_origin")))
        origins.insert(*allowed);
    // A connection entered through a course's tool or module-item launch may
    // sign in at the origin of that launch page.
    const QString entry = stringValue(connection, "entry_url");
    const QUrl entryURL(entry, QUrl::StrictMode);
    if (entryURL.isValid()
        && matchesPattern(QStringLiteral("/courses/[0-9]+/(external_tools|modules/items)/[0-9]+"),
                          entryURL.path(QUrl::FullyDecoded))) {
        if (const auto origin = httpsOrigin(entry))
            origins.insert(*origin);
    }
    return origins;
}

} // namespace fw
