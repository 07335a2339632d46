#include "connection_rules.h"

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

} // namespace fw
