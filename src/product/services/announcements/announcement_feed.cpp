/*
 * Decodes an announcement feed in stages and decides which items concern the running program.
 * decodeFeed checks size and keys on the raw JSON, then builds typed records, then has
 * passesRecheck judge their values; any failure refuses the whole feed, not just one item. Whether
 * an item applies is a separate question, put to isApplicable with a version, a build and a
 * moment. Both judgements rest on AnnouncementVersion's ordering and on parseTimestamp.
 */
#include "product/services/announcements/announcement_feed.h"

#include "core/json_optional_member.h"
#include "core/character_count.h"
#include "core/iso8601.h"
#include "core/regex_search.h"
#include "product/services/strict_fields.h"

#include <QSet>
#include <array>
#include <string_view>

namespace fw {
namespace {

// These two lists must agree with ProductAnnouncement's decode and encode. A field added there but
// not here would make decodeFeed refuse every feed that carries it.
constexpr std::array<std::string_view, 8> kRequiredItemKeys{
    "id", "kind", "importance", "title", "body", "published_at", "expires_at", "min_version"};
constexpr std::array<std::string_view, 6> kOptionalItemKeys{
    "max_version", "min_build", "max_build", "update_version", "download_url", "sha256"};
constexpr qsizetype kFeedItemLimit = 100;
// 90 days; exactly 90 days is allowed. Kept in milliseconds like the other
// time gates, so nothing past the limit is rounded back inside it.
constexpr qint64 kLongestValidityMs = 7'776'000'000;
constexpr qint64 kLargestBuild = 99'999'999;

bool isListed(std::string_view key, const auto& keys)
{
    for (const std::string_view listed : keys)
        if (listed == key)
            return true;
    return false;
}

// Equal size and every listed key present together rule out extra keys, provided the list has no
// repeats. A copy with "zh-Hans", "en" and a third language has size 3 against 2 and fails.
bool hasExactKeys(const Json& object, std::initializer_list<std::string_view> keys)
{
    if (!object.is_object() || object.size() != keys.size())
        return false;
    for (const std::string_view key : keys)
        if (!member(object, key))
            return false;
    return true;
}

std::optional<AnnouncementCopy> decodeCopy(const Json* value)
{
    if (!value)
        return std::nullopt;
    strict::Reader reader(*value);
    AnnouncementCopy copy{reader.requiredText("zh-Hans"), reader.requiredText("en")};
    if (!reader.ok())
        return std::nullopt;
    return copy;
}

Json encodeCopy(const AnnouncementCopy& copy)
{
    return {{"zh-Hans", copy.chinese.toStdString()}, {"en", copy.english.toStdString()}};
}

// Refuses blank text and text over the limit instead of trimming or cutting it. Of the control
// characters below U+0020 only tab and line feed pass, so a carriage return fails the text.
bool isValidCopyText(qsizetype limit, const QString& text)
{
    if (text.trimmed().isEmpty() || firstCharacters(text, static_cast<int>(limit)) != text)
        return false;
    for (const char32_t scalar : text.toUcs4())
        if (scalar < 0x20 && scalar != 0x09 && scalar != 0x0A)
            return false;
    return true;
}

// Before decoding: every item holds the required keys, nothing
// outside the two lists, and two-language title and body objects.
bool itemKeysAcceptable(const Json& item)
{
    if (!item.is_object())
        return false;
    for (const std::string_view key : kRequiredItemKeys)
        if (!member(item, key))
            return false;
    for (const auto& [key, value] : item.items())
        if (!isListed(key, kRequiredItemKeys) && !isListed(key, kOptionalItemKeys))
            return false;
    // The dereferences rely on the loop above, which has already returned if title or body is
    // absent.
    return hasExactKeys(*member(item, "title"), {"zh-Hans", "en"}) && hasExactKeys(*member(item, "body"), {"zh-Hans", "en"});
}

bool idsDistinct(const QList<ProductAnnouncement>& items)
{
    // Ids are compared with case, so "a1" and "A1" count as two.
    QSet<QString> ids;
    for (const ProductAnnouncement& item : items) {
        if (ids.contains(item.id))
            return false;
        ids.insert(item.id);
    }
    return true;
}

} // namespace

bool isValidCopy(qsizetype limit, const AnnouncementCopy& copy)
{
    return isValidCopyText(limit, copy.chinese) && isValidCopyText(limit, copy.english);
}

std::optional<AnnouncementVersion> AnnouncementVersion::parse(const QString& text)
{
    // ASCII digits only: a digit of another script matches "\d" but is no
    // number this program can compare.
    if (!matchesWholeText(QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}(?:-[a-z0-9]{1,12})?"), text))
        return std::nullopt;
    // The pattern has fixed the shape, so the split gives three numbers of at most three digits,
    // each within range. "1.12.0-beta2" becomes 1, 12, 0 and the tag "beta2"; without a dash the
    // tag stays unset, which marks a release.
    AnnouncementVersion version;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    const QString numbers = dash < 0 ? text : text.left(dash);
    for (const QString& part : numbers.split(QLatin1Char('.')))
        version.numbers.append(part.toLongLong());
    if (dash >= 0)
        version.tag = text.mid(dash + 1);
    return version;
}

std::strong_ordering AnnouncementVersion::operator<=>(const AnnouncementVersion& other) const
{
    const qsizetype shared = std::min(numbers.size(), other.numbers.size());
    // Parts compare as numbers, so 1.10.0 is newer than 1.9.0, and the first difference decides.
    for (qsizetype i = 0; i < shared; ++i)
        if (const auto order = numbers[i] <=> other.numbers[i]; order != 0)
            return order;
    // Versions from parse have three numbers each, so length decides only for values built another
    // way.
    if (const auto order = numbers.size() <=> other.numbers.size(); order != 0)
        return order;
    if (!tag && !other.tag)
        return std::strong_ordering::equal;
    // A release is newer than any pre-release of the same numbers.
    if (!tag)
        return std::strong_ordering::greater;
    if (!other.tag)
        return std::strong_ordering::less;
    // Tags compare as text, character by character, so "beta10" sorts before "beta2".
    return tag->compare(*other.tag, Qt::CaseSensitive) <=> 0;
}

std::optional<QDateTime> parseTimestamp(const QString& text)
{
    // Allows one spelling only, in whole seconds with a Z; offsets and fractions are refused. The
    // pattern checks digits, not the calendar, so a month 13 gets past it and is left to the
    // parser.
    if (!matchesWholeText(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"), text))
        return std::nullopt;
    return parseInternetDateTime(text, FractionalSeconds::Forbidden);
}

std::optional<ProductAnnouncement> ProductAnnouncement::decode(const Json& object)
{
    strict::Reader reader(object);
    ProductAnnouncement item;
    item.id = reader.requiredText("id");
    item.kind = reader.requiredText("kind");
    item.importance = reader.requiredText("importance");
    const auto title = decodeCopy(reader.requiredMember("title"));
    const auto body = decodeCopy(reader.requiredMember("body"));
    item.published_at = reader.requiredText("published_at");
    item.expires_at = reader.requiredText("expires_at");
    item.min_version = reader.requiredText("min_version");
    item.max_version = reader.optionalText("max_version");
    item.min_build = reader.optionalInt("min_build");
    item.max_build = reader.optionalInt("max_build");
    item.update_version = reader.optionalText("update_version");
    item.download_url = reader.optionalText("download_url");
    item.sha256 = reader.optionalText("sha256");
    // Title and body are tested on their own because decodeCopy reads each with a separate reader,
    // whose failures this one does not see.
    if (!reader.ok() || !title || !body)
        return std::nullopt;
    item.title = *title;
    item.body = *body;
    return item;
}

Json ProductAnnouncement::encode() const
{
    Json object = {
        {"id", id.toStdString()},
        {"kind", kind.toStdString()},
        {"importance", importance.toStdString()},
        {"title", encodeCopy(title)},
        {"body", encodeCopy(body)},
        {"published_at", published_at.toStdString()},
        {"expires_at", expires_at.toStdString()},
        {"min_version", min_version.toStdString()},
    };
    putIfPresent(object, "max_version", max_version);
    putIfPresent(object, "min_build", min_build);
    putIfPresent(object, "max_build", max_build);
    putIfPresent(object, "update_version", update_version);
    putIfPresent(object, "download_url", download_url);
    putIfPresent(object, "sha256", sha256);
    return object;
}

// Judges the item against the deployment and not the clock, so an expired item is still valid and
// does not sink its feed; isApplicable leaves it out later.
bool ProductAnnouncement::isValid(const AnnouncementDeployment& deployment) const
{
    if (!matchesWholeText(QStringLiteral("[a-zA-Z0-9_-]{1,64}"), id))
        return false;
    if (kind != QStringLiteral("notice") && kind != QStringLiteral("update"))
        return false;
    if (importance != QStringLiteral("normal") && importance != QStringLiteral("important"))
        return false;
    if (!isValidCopy(120, title) || !isValidCopy(2000, body))
        return false;
    const auto published = parseTimestamp(published_at);
    const auto expires = parseTimestamp(expires_at);
    // Equal times are refused too, as they would leave no moment at which the item applies.
    if (!published || !expires || *expires <= *published)
        return false;
    // One second over 90 days gives 7,776,001,000 ms and is refused.
    if (published->msecsTo(*expires) > kLongestValidityMs)
        return false;
    const auto minimum = AnnouncementVersion::parse(min_version);
    if (!minimum)
        return false;
    if (max_version) {
        const auto maximum = AnnouncementVersion::parse(*max_version);
        // An equal minimum and maximum is allowed and aims the item at a single version.
        if (!maximum || *maximum < *minimum)
            return false;
    }
    // Each bound is checked alone first, since either may be given without the other; their order
    // matters only when both are present.
    for (const auto& bound : {min_build, max_build})
        if (bound && (*bound < 0 || *bound > kLargestBuild))
            return false;
    if (min_build && max_build && *max_build < *min_build)
        return false;
    if (kind == QStringLiteral("update")) {
        if (!update_version || !AnnouncementVersion::parse(*update_version))
            return false;
        // The link is held to this deployment's hosts, so an update valid under one deployment can
        // fail under another. With no hosts listed, every update fails.
        if (!download_url || !deployment.validatedDownloadURL(*download_url))
            return false;
        if (sha256 && !matchesWholeText(QStringLiteral("[a-f0-9]{64}"), *sha256))
            return false;
        return true;
    }
    // A notice that carries any of these update fields is refused, not shown without them.
    return !update_version && !download_url && !sha256;
}

bool ProductAnnouncement::isApplicable(const QString& version, qint64 build, const QDateTime& now) const
{
    const auto application = AnnouncementVersion::parse(version);
    if (!application)
        return false;
    const auto minimum = AnnouncementVersion::parse(min_version);
    // The minimum itself is included, but its pre-releases are not: 2.0.0-beta is below 2.0.0.
    if (!minimum || *application < *minimum)
        return false;
    const auto published = parseTimestamp(published_at);
    const auto expires = parseTimestamp(expires_at);
    // The start is included and the end is not: an item expiring at 12:00:00 no longer applies at
    // that moment.
    if (!published || !expires || now < *published || !(now < *expires))
        return false;
    // The maximum is included. One that cannot be parsed sets no limit here; isValid is the check
    // that refuses it.
    if (max_version)
        if (const auto maximum = AnnouncementVersion::parse(*max_version); maximum && *application > *maximum)
            return false;
    // Both build bounds are included, so a minimum of 120 admits build 120.
    if ((min_build && *min_build > build) || (max_build && *max_build < build))
        return false;
    if (kind == QStringLiteral("update") && update_version)
        if (const auto offered = AnnouncementVersion::parse(*update_version))
            return *application < *offered;
    return true;
}

std::optional<AnnouncementFeed> AnnouncementFeed::decode(const Json& object)
{
    strict::Reader reader(object);
    AnnouncementFeed feed;
    feed.schema = reader.requiredInt("schema");
    feed.items = reader.requiredRecords<ProductAnnouncement>("items");
    // Confirms types only; the schema number and the items' values are left to passesRecheck.
    if (!reader.ok())
        return std::nullopt;
    return feed;
}

Json AnnouncementFeed::encode() const
{
    Json items = Json::array();
    for (const ProductAnnouncement& item : this->items)
        items.push_back(item.encode());
    return {{"schema", schema}, {"items", std::move(items)}};
}

bool AnnouncementFeed::passesRecheck(const AnnouncementDeployment& deployment) const
{
    // Repeats the item limit of decodeFeed, so a feed decoded by another route meets the same
    // rules. A feed with no items passes.
    if (schema != 1 || items.size() > kFeedItemLimit || !idsDistinct(items))
        return false;
    for (const ProductAnnouncement& item : items)
        if (!item.isValid(deployment))
            return false;
    return true;
}

std::optional<AnnouncementFeed> decodeFeed(const QByteArray& body, const AnnouncementDeployment& deployment)
{
    // The size is checked before parsing, so an oversized body costs no parse.
    if (body.size() > kAnnouncementFeedByteLimit)
        return std::nullopt;
    const auto object = parseJsonObject(body);
    if (!object || !hasExactKeys(*object, {"schema", "items"}))
        return std::nullopt;
    const Json& items = *member(*object, "items");
    if (!items.is_array() || static_cast<qsizetype>(items.size()) > kFeedItemLimit)
        return std::nullopt;
    // Unknown keys must be caught on the raw JSON: the typed record has no place for them, so
    // passesRecheck could not notice them.
    for (const Json& item : items)
        if (!itemKeysAcceptable(item))
            return std::nullopt;
    const auto feed = AnnouncementFeed::decode(*object);
    if (!feed || !feed->passesRecheck(deployment))
        return std::nullopt;
    return feed;
}

} // namespace fw
