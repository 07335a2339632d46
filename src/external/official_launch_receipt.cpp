#include "official_launch_receipt.h"

#include "connection_rules.h"

#include <QUrl>

namespace fw {
namespace {

} // namespace

bool isCanvasCourseEntry(const std::optional<QString>& address, const Json& connection)
{
    const Json contract = objectValue(connection, "official_launch_contract");
    if (!strictBoolValue(contract, "requires_canvas_session") || !address)
        return false;
    const std::optional<QString> origin = httpsOrigin(address);
    if (!origin || *origin != stringValue(contract, "launch_origin"))
        return false;
    const qint64 courseID = strictIntValue(member(connection, "course_id")).value_or(0);
    const QString path = QUrl(*address, QUrl::StrictMode).path(QUrl::FullyDecoded);
    return path.startsWith(QStringLiteral("/courses/") + QString::number(courseID) + QLatin1Char('/'));
}

std::optional<QString> officialLaunchReceiptKey(const Json& connection)
{
    if (stringValue(connection, "reader_kind") != QLatin1String("generic"))
        return std::nullopt;
    const QString id = stringValue(connection, "id");
    if (id.isEmpty())
        return std::nullopt;
    const Json contract = objectValue(connection, "official_launch_contract");
    if (!strictBoolValue(contract, "requires_canvas_session") || !strictBoolValue(contract, "automatic_launch_allowed"))
        return std::nullopt;
    const QString entry = stringValue(connection, "entry_url");
    if (!QUrl(entry, QUrl::StrictMode).isValid() || !isCanvasCourseEntry(entry, connection))
        return std::nullopt;
    // The origin is written in its canonical form, or there is no key.
    const QString launchOrigin = stringValue(contract, "launch_origin");
    if (httpsOrigin(launchOrigin) != std::optional<QString>(launchOrigin))
        return std::nullopt;
    return QStringLiteral("official-launch.") + sha256Hex((id + QLatin1Char('|') + launchOrigin).toUtf8());
}

} // namespace fw
