#include "browser_identity.h"

#include <QCryptographicHash>

namespace fw {

QUuid academicProfileIdentifier(const Json& connection)
{
    const QString identity = QStringLiteral("Fernwhistle.AcademicProfile.v1|") + stringValue(connection, "id")
        + QLatin1Char('|') + stringValue(connection, "allowed_origin");
    const QByteArray digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
    // The bytes are taken as they are: reading them as an RFC 4122 UUID in
    // big-endian order keeps their order in the text form.
    return QUuid::fromRfc4122(digest.left(16));
}

QString academicProfileIdentifierText(const Json& connection)
{
    return academicProfileIdentifier(connection).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace fw
