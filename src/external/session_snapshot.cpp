/*
 * Filters a browser's cookies down to those that match one page and packs them, with the page
 * address, into a JSON record. sessionSnapshot drives the work: cookieBelongsToPage chooses,
 * sessionCookieRecord converts, and hasPasswordQueryItem can refuse the whole result. The
 * remaining functions answer separate questions about exporting: the shortened practice address,
 * whether an export is possible, and what to report when it is not. Nothing here keeps state
 * between calls.
 */
#include "session_snapshot.h"

#include "platform_rules.h"

#include <QUrlQuery>

namespace fw {
QString trimDots(QString text)
{
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

namespace {

bool hasTwoLabels(const QString& domain)
{
    const QStringList labels = domain.split(QLatin1Char('.'));
    // A single label such as "com" is refused, so a cookie for a whole top-level domain matches no
    // host. An empty label in the middle, as in "a..b", is refused too.
    return labels.size() >= 2
        && std::none_of(labels.begin(), labels.end(), [](const QString& label) { return label.isEmpty(); });
}

} // namespace

bool cookieDomainCoversHost(const QString& cookieDomain, const QString& host)
{
    const QString domain = trimDots(cookieDomain);
    // The added dot holds the match to a label boundary: "example.edu" covers "canvas.example.edu"
    // but not "notexample.edu".
    return hasTwoLabels(domain) && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

bool cookieBelongsToPage(const BrowserCookie& cookie, const QUrl& page)
{
    return cookie.secure && cookieDomainCoversHost(cookie.domain, page.host());
}

Json sessionCookieRecord(const BrowserCookie& cookie)
{
    Json record{{"name", cookie.name.toStdString()},
                {"value", cookie.value.toStdString()},
                {"domain", cookie.domain.toStdString()},
                {"path", cookie.path.toStdString()},
                {"httpOnly", cookie.httpOnly}};
    // A cookie without an expiry gets no "expires" key at all. Dividing as a double keeps the
    // fraction: 1500 ms becomes 1.5.
    if (cookie.expires)
        record["expires"] = static_cast<double>(cookie.expires->toMSecsSinceEpoch()) / 1000.0;
    return record;
}

bool hasPasswordQueryItem(const QString& pageAddress)
{
    const QUrl url(pageAddress);
    // Names are compared decoded, so percent escapes do not hide one: "pass%77ord" counts as
    // "password".
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        const QString name = item.first.toLower();
        if (name == QLatin1String("password") || name == QLatin1String("passwd") || name == QLatin1String("pwd"))
            return true;
    }
    return false;
}

std::optional<Json> sessionSnapshot(const std::vector<BrowserCookie>& cookies, const QString& pageAddress,
                                    const std::optional<Json>& accessChallenge)
{
    const QUrl page(pageAddress);
    Json kept = Json::array();
    for (const BrowserCookie& cookie : cookies) {
        if (cookieBelongsToPage(cookie, page))
            kept.push_back(sessionCookieRecord(cookie));
    }
    if (hasPasswordQueryItem(pageAddress))
        return std::nullopt;
    // Only the fragment is dropped; the query stays, unlike in practiceSnapshotURL. An address
    // QUrl cannot parse is kept exactly as it was passed in.
    QString address = page.isValid() ? page.toString(QUrl::RemoveFragment | QUrl::FullyEncoded) : QString();
    if (address.isEmpty())
        address = pageAddress;
    Json snapshot{{"cookies", std::move(kept)}, {"url", address.toStdString()}};
    if (accessChallenge)
        snapshot["access_challenge"] = *accessChallenge;
    return snapshot;
}

QString practiceSnapshotURL(const QString& pageAddress)
{
    const QUrl page(pageAddress);
    if (!page.isValid())
        return QString();
    return page.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
}

bool hasExportableSession(const std::optional<QUrl>& verifiedPage, bool hasCookieStore, const Json& connection)
{
    // The page is tested first because the last condition dereferences it.
    return verifiedPage && hasCookieStore && isConnectionPlatformPage(*verifiedPage, connection);
}

SessionRefusal sessionRefusal(SessionExport kind)
{
    // After a reading the page has already been read, so only this case sets becomesReader.
    if (kind == SessionExport::AfterRead)
        return {QStringLiteral("session_not_exportable"),
                QStringLiteral("页面已读取，但连接暂不能安全保持。未启用自动检查。"), true};
    return {QStringLiteral("session_not_exportable"), QStringLiteral("无法安全保持会话，请使用手动导入。"), false};
}

} // namespace fw
