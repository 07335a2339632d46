/*
 * Decides which cookies of an official launch may be saved for a connection, builds the record
 * that holds them, and filters a stored record before its cookies are put back. Saving and
 * restoring both ask officialLaunchReceiptKey() first, so a connection that yields no key does
 * neither. Saving then tests browser cookies against the launch host, while restoring checks the
 * record's kind, connection, origin and age before it looks at single cookies. The functions share
 * no state, take the current time as an argument and store nothing themselves.
 */
#include "official_launch_receipt.h"

#include "connection_rules.h"

#include <QUrl>

namespace fw {
namespace {

constexpr std::size_t kMaxLaunchCookies = 32;

// Loops instead of cutting once, so several dots go too: "..Example.org." becomes "example.org".
// Dots inside the name stay, so a subdomain still differs from its parent.
QString trimmedDots(QString domain)
{
    while (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    while (domain.endsWith(QLatin1Char('.')))
        domain.chop(1);
    return domain.toLower();
}

// Empty when the contract has no launch origin or strict parsing rejects it;
// isLaunchSessionCookie() tests for that.
QString launchHost(const Json& connection)
{
    return QUrl(stringValue(officialLaunchContract(connection), "launch_origin"), QUrl::StrictMode).host().toLower();
}

// Milliseconds survive as a fraction: 1500 ms gives 1.5.
double secondsSince1970(const QDateTime& time)
{
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

Json officialLaunchContract(const Json& connection)
{
    return objectValue(connection, "official_launch_contract");
}

bool isLaunchSessionCookie(const BrowserCookie& cookie, const Json& connection, const QDateTime& now)
{
    const QString host = launchHost(connection);
    // Without the empty test, a cookie with an empty domain would match a connection that has no
    // launch host.
    if (host.isEmpty() || !cookie.secure || !cookie.httpOnly)
        return false;
    if (trimmedDots(cookie.domain) != host)
        return false;
    // A cookie without an expiry passes; one that expires exactly at `now` does not.
    return !cookie.expires || *cookie.expires > now;
}

// Writes both flags as true without reading them, so the cookie must have passed
// isLaunchSessionCookie() first.
Json cookieRecord(const BrowserCookie& cookie)
{
    Json record{{"name", cookie.name.toStdString()},
                {"value", cookie.value.toStdString()},
                {"domain", cookie.domain.toStdString()},
                {"path", cookie.path.toStdString()},
                {"httpOnly", true},
                {"secure", true}};
    // A cookie without an expiry gets no key at all, which isRestorableCookieRecord() takes as not
    // expired.
    if (cookie.expires)
        record["expires"] = secondsSince1970(*cookie.expires);
    return record;
}

std::optional<Json> buildLaunchSessionRecord(const std::vector<BrowserCookie>& cookies, const Json& connection,
                                             const QDateTime& now)
{
    if (!officialLaunchReceiptKey(connection))
        return std::nullopt;
    Json kept = Json::array();
    for (const BrowserCookie& cookie : cookies) {
        // Counts the cookies kept, not those examined, so unsuitable ones do not use up the limit.
        if (kept.size() == kMaxLaunchCookies)
            break;
        if (isLaunchSessionCookie(cookie, connection, now))
            kept.push_back(cookieRecord(cookie));
    }
    if (kept.empty())
        return std::nullopt;
    return Json{{"kind", "official_launch_session_v1"},
                {"source_id", stdStringValue(connection, "id")},
                {"origin", stdStringValue(officialLaunchContract(connection), "launch_origin")},
                {"saved_at", secondsSince1970(now)},
                {"cookies", kept}};
}

JsonList restorableLaunchCookies(const Json& record, const Json& connection, const QDateTime& now)
{
    if (!officialLaunchReceiptKey(connection))
        return {};
    if (stringValue(record, "kind") != QLatin1String("official_launch_session_v1"))
        return {};
    if (stringValue(record, "source_id") != stringValue(connection, "id"))
        return {};
    const QString origin = stringValue(record, "origin");
    if (origin != stringValue(officialLaunchContract(connection), "launch_origin"))
        return {};
    const Json* savedAt = member(record, "saved_at");
    if (!savedAt || !savedAt->is_number())
        return {};
    const double saved = savedAt->get<double>();
    const double nowSeconds = secondsSince1970(now);
    // Accepts a save time up to 60 seconds ahead of the clock and an age of up to 86400 seconds. A
    // record saved at 1000 still passes at 87400 and fails at 87401.
    if (saved > nowSeconds + 60 || nowSeconds > saved + 86400)
        return {};
    const QString host = QUrl(origin, QUrl::StrictMode).host().toLower();
    if (host.isEmpty())
        return {};
    const Json* cookies = member(record, "cookies");
    if (!cookies || !cookies->is_array())
        return {};
    JsonList kept;
    for (const Json& cookie : *cookies) {
        if (kept.size() == kMaxLaunchCookies)
            break;
        if (cookie.is_object() && isRestorableCookieRecord(cookie, host, now))
            kept.push_back(cookie);
    }
    return kept;
}

bool isRestorableCookieRecord(const Json& cookie, const QString& launchHost, const QDateTime& now)
{
    if (trimmedDots(stringValue(cookie, "domain")) != launchHost.toLower())
        return false;
    if (!strictBoolValue(member(cookie, "httpOnly")) || !strictBoolValue(member(cookie, "secure")))
        return false;
    if (stringValue(cookie, "name").isEmpty() || stringValue(cookie, "value").isEmpty())
        return false;
    const Json* expires = member(cookie, "expires");
    return !expires || !expires->is_number() || expires->get<double>() > secondsSince1970(now);
}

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
    // The closing slash keeps course numbers apart: for course 42, /courses/42/modules passes but
    // /courses/421/modules does not.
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
    // Both parts enter the hash, so a changed id or launch origin leads to another key and the
    // session kept under the old one is not picked up.
    return QStringLiteral("official-launch.") + sha256Hex((id + QLatin1Char('|') + launchOrigin).toUtf8());
}

} // namespace fw
