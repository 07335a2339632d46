/*
 * Reads the announcement settings and applies them as two gates, one for the feed's source and one
 * for each download link. Decoding checks only that the fields have the right form, so decoded
 * settings can still be refused by isValidSourceURL. Both gates split the address into parts and
 * refuse a user, password, query or fragment.
 */
#include "product/services/announcements/announcement_deployment.h"

#include "core/json_optional_member.h"
#include "core/character_count.h"
#include "core/regex_search.h"
#include "core/url_components.h"
#include "product/services/strict_fields.h"
#include "product/services/telemetry/product_deployment.h"

namespace fw {

// Only the lower end is bounded, so letters of other scripts pass. Empty text passes too; the URL
// checks refuse it through the empty host.
bool hasOnlyVisibleScalars(const QString& text)
{
    if (text.contains(QLatin1Char('\\')))
        return false;
    for (const char32_t scalar : text.toUcs4())
        if (scalar < 0x21)
            return false;
    return true;
}

std::optional<AnnouncementDeployment> AnnouncementDeployment::decode(const Json& object)
{
    strict::Reader reader(object);
    AnnouncementDeployment deployment;
    deployment.source_url = reader.optionalText("source_url");
    deployment.download_hosts = reader.requiredTextList("download_hosts");
    deployment.enabled = reader.requiredBool("enabled");
    deployment.localFixture = reader.requiredBool("localFixture");
    // Asked once after the last field, so one bad field refuses the whole record.
    if (!reader.ok())
        return std::nullopt;
    return deployment;
}

Json AnnouncementDeployment::encode() const
{
    Json object = Json::object();
    putIfPresent(object, "source_url", source_url);
    Json hosts = Json::array();
    for (const QString& host : download_hosts)
        hosts.push_back(host.toStdString());
    object["download_hosts"] = std::move(hosts);
    object["enabled"] = enabled;
    object["localFixture"] = localFixture;
    return object;
}

AnnouncementDeployment AnnouncementDeployment::loadBundled()
{
    // A shipped bundle never reads a plain-HTTP fixture feed: only the test
    // harness may ask for one.
    return loadBundledDeployment(QStringLiteral("AnnouncementsDeployment.json"), disabled());
}

bool AnnouncementDeployment::isValidSourceURL() const
{
    if (!enabled || !source_url)
        return false;
    const auto parts = urlComponents(*source_url);
    if (!parts || parts->hasUser || parts->hasPassword || parts->hasQuery || parts->hasFragment)
        return false;
    if (parts->host.isEmpty() || !hasOnlyVisibleScalars(*source_url))
        return false;
    // One bad host refuses the whole source, while an empty list passes. A name needs lower case
    // and a dot: "localhost" fails.
    for (const QString& host : download_hosts)
        if (!matchesWholeText(QStringLiteral("[a-z0-9][a-z0-9.-]*\\.[a-z0-9.-]+"), host))
            return false;
    if (parts->scheme == QStringLiteral("https"))
        return true;
    // The fixture exception compares the host as text, so "localhost" does not count as 127.0.0.1.
    return localFixture && parts->scheme == QStringLiteral("http") && parts->host == QStringLiteral("127.0.0.1");
}

std::optional<QUrl> AnnouncementDeployment::validatedDownloadURL(const QString& text) const
{
    // The text equals its own first 2048 characters only when it is no longer than that.
    if (firstCharacters(text, 2048) != text)
        return std::nullopt;
    const auto parts = urlComponents(text);
    if (!parts || parts->scheme != QStringLiteral("https"))
        return std::nullopt;
    // Hosts must match exactly; a listed host does not admit its subdomains.
    if (parts->host.isEmpty() || !download_hosts.contains(parts->host))
        return std::nullopt;
    if (parts->hasUser || parts->hasPassword || parts->hasQuery || parts->hasFragment)
        return std::nullopt;
    // A port of -1 means that the link names none.
    if (parts->port != -1 && parts->port != 443)
        return std::nullopt;
    if (!hasOnlyVisibleScalars(text))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace fw
