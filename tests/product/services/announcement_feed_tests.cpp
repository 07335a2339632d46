/*
 * Checks the rules of the announcement feed: which deployments and download links are acceptable,
 * how copy, versions and timestamps must be written, and when an item, a feed or a stored memory
 * is taken. The helpers build one good deployment and two good JSON items, and the tests spoil
 * copies of them so that a refusal points at the change. An item goes through decode for its
 * shape, isValid for its content against a deployment, and isApplicable for a version, build and
 * moment. decodeFeed judges a whole body, and acceptedMemory judges stored state again under the
 * current deployment.
 */
#include "product/services/announcements/announcement_feed.h"
#include "product/services/announcements/announcement_memory.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The download host here must match the link in updateItem(), or the valid update is refused.
AnnouncementDeployment deployment()
{
    AnnouncementDeployment d;
    d.source_url = QStringLiteral("https://news.example.org/feed.json");
    d.download_hosts = {QStringLiteral("downloads.example.org")};
    d.enabled = true;
    return d;
}

// Valid as it stands: it runs 30 days and carries no link or digest, both of which make a notice
// invalid.
Json noticeItem(const char* id = "n1")
{
    return {{"id", id}, {"kind", "notice"}, {"importance", "normal"},
            {"title", {{"zh-Hans", "通知"}, {"en", "Notice"}}}, {"body", {{"zh-Hans", "正文"}, {"en", "Body"}}},
            {"published_at", "2026-09-01T00:00:00Z"}, {"expires_at", "2026-10-01T00:00:00Z"},
            {"min_version", "0.1.0"}};
}

// Builds on the notice, so the dates, copy and min_version are shared and a change there reaches
// both kinds.
Json updateItem(const char* id = "u1")
{
    Json item = noticeItem(id);
    item["kind"] = "update";
    item["importance"] = "important";
    item["update_version"] = "2.0.0";
    item["download_url"] = "https://downloads.example.org/fernwhistle-2.0.0.tar.gz";
    return item;
}

// Items as a list: a braced list of one JSON value would be that value.
QByteArray feedBody(const std::vector<Json>& items)
{
    return QByteArray::fromStdString(Json{{"schema", 1}, {"items", Json(items)}}.dump());
}

// Expects decoding to succeed even for items that isValid should refuse, so the two stages stay
// apart: a kind of "survey" decodes and fails later. On a decoding failure the test is marked
// failed and goes on with a default item instead of dereferencing an empty optional.
ProductAnnouncement decoded(const Json& item)
{
    const auto value = ProductAnnouncement::decode(item);
    EXPECT_TRUE(value);
    return value.value_or(ProductAnnouncement{});
}

TEST(AnnouncementDeploymentTest, SourceRules)
{
    struct Case {
        const char* source;
        QStringList hosts;
        bool enabled;
        bool fixture;
        bool valid;
    };
    const QStringList good{QStringLiteral("downloads.example.org")};
    const Case cases[] = {
        {"https://news.example.org/feed.json", good, true, false, true},
        {"https://news.example.org/feed.json", good, false, false, false},
        {"https://news.example.org/feed.json", {QStringLiteral("Downloads.example.org")}, true, false, false},
        {"https://news.example.org/feed.json", {QStringLiteral("localhost")}, true, false, false},
        {"https://news.example.org/feed.json", {}, true, false, true},
        {"http://127.0.0.1:8123/any/path", good, true, true, true},
        {"http://127.0.0.1:8123/any/path", good, true, false, false},
        {"http://localhost:8123/", good, true, true, false},
        {"https://news.example.org/a b", good, true, false, false},
        {"https://news.example.org/a\\b", good, true, false, false},
        {"https://news.example.org/?q=1", good, true, false, false},
        {"https://news.example.org/#x", good, true, false, false},
        {"https://me@news.example.org/", good, true, false, false},
    };
    for (const Case& c : cases) {
        AnnouncementDeployment d;
        d.source_url = QString::fromLatin1(c.source);
        d.download_hosts = c.hosts;
        d.enabled = c.enabled;
        d.localFixture = c.fixture;
        EXPECT_EQ(d.isValidSourceURL(), c.valid) << c.source << " " << c.hosts.join(',').toStdString();
    }
    EXPECT_FALSE(AnnouncementDeployment::disabled().isValidSourceURL());
}

TEST(AnnouncementDeploymentTest, DownloadLinks)
{
    AnnouncementDeployment d = deployment();
    // Set to show that the fixture flag, which admits an http source, does not admit the http
    // download link below.
    d.localFixture = true;
    // The prefix is 30 characters long, so 2018 more give exactly 2048, the longest link accepted;
    // the assertion guards this sum if the host changes.
    const QString longPath = QStringLiteral("https://downloads.example.org/") + QString(2048 - 30, QLatin1Char('a'));
    ASSERT_EQ(longPath.size(), 2048);
    struct Case {
        QString link;
        bool accepted;
    };
    // A link's host is compared without regard to case, although the configured host list must be
    // lower case. Naming port 443 is the same as leaving it out, while 8443 is refused.
    const Case cases[] = {
        {QStringLiteral("https://downloads.example.org/f.tar.gz"), true},
        {QStringLiteral("https://DOWNLOADS.example.org/f.tar.gz"), true},
        {QStringLiteral("https://downloads.example.org:443/f"), true},
        {QStringLiteral("https://downloads.example.org:8443/f"), false},
        {QStringLiteral("http://downloads.example.org/f"), false},
        {QStringLiteral("https://evil.example.org/f"), false},
        {QStringLiteral("https://downloads.example.org/f?x=1"), false},
        {QStringLiteral("https://downloads.example.org/f#x"), false},
        {QStringLiteral("https://u@downloads.example.org/f"), false},
        {longPath, true},
        {longPath + QLatin1Char('a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.validatedDownloadURL(c.link).has_value(), c.accepted) << c.link.left(60).toStdString();
}

TEST(AnnouncementModelTest, CopyVersionAndTimestampGrammar)
{
    // This character takes three bytes in UTF-8, so 120 of them are 360 bytes: the limit counts
    // characters, not bytes.
    const QString title120(120, QChar(0x6587));
    EXPECT_TRUE(isValidCopy(120, {title120, QStringLiteral("x")}));
    EXPECT_FALSE(isValidCopy(120, {title120 + QChar(0x6587), QStringLiteral("x")}));
    // A flag is one character however many code units it takes.
    EXPECT_TRUE(isValidCopy(2, {QStringLiteral("🇨🇳🇬🇧"), QStringLiteral("x")}));
    // Line feeds and tabs are allowed in the copy, but a carriage return spoils it.
    EXPECT_TRUE(isValidCopy(2000, {QStringLiteral("a\nb\tc"), QStringLiteral("x")}));
    EXPECT_FALSE(isValidCopy(2000, {QStringLiteral("a\r\nb"), QStringLiteral("x")}));
    EXPECT_FALSE(isValidCopy(120, {QStringLiteral("   "), QStringLiteral("x")}));
    // Both languages are checked, so an empty second text fails although the first is good.
    EXPECT_FALSE(isValidCopy(120, {QStringLiteral("x"), QString()}));

    // The comparisons dereference the result, so their texts must parse; the malformed ones are
    // only tested for being empty.
    const auto v = [](const char* text) { return AnnouncementVersion::parse(QString::fromLatin1(text)); };
    EXPECT_GT(*v("1.2.3"), *v("1.2.3-beta"));
    // The numbers compare as numbers: 10 is above 9, where a comparison of text would put "1.10.0"
    // first.
    EXPECT_GT(*v("1.10.0"), *v("1.9.99"));
    EXPECT_LT(*v("1.2.3-alpha"), *v("1.2.3-beta"));
    // Suffixes compare as text, so "10" sorts before "9" because '1' comes before '9'.
    EXPECT_LT(*v("1.2.3-10"), *v("1.2.3-9"));
    EXPECT_EQ(*v("01.2.3"), *v("1.2.3"));
    // A part has at most three digits and a suffix is lower case and not empty. The trailing line
    // feed is listed because a pattern ending in $ would let it through.
    for (const char* bad : {"1.2", "1.2.3.4", "1.2.3-Beta", "1.2.3-", "1.2.3\n", "1234.0.0"})
        EXPECT_FALSE(v(bad)) << bad;
    // U+0663 is a digit in Unicode but not in ASCII, and only ASCII digits count.
    EXPECT_FALSE(AnnouncementVersion::parse(QStringLiteral("1.2.\u0663")));

    EXPECT_EQ(parseTimestamp(QStringLiteral("2026-03-01T08:00:00Z")),
              QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()));
    // The text has one accepted form: "+00:00" names the same instant as "Z" and is still refused,
    // as are fractions of a second. The 30th of February has the right shape but is no date.
    for (const char* bad : {"2026-03-01T08:00:00.000Z", "2026-03-01T08:00:00+00:00", "2026-13-01T08:00:00Z",
                            "2026-02-30T08:00:00Z", "2026-03-01T08:00:00Z\n"})
        EXPECT_FALSE(parseTimestamp(QString::fromLatin1(bad))) << bad;
}

TEST(AnnouncementModelTest, ItemValidity)
{
    const AnnouncementDeployment d = deployment();
    EXPECT_TRUE(decoded(noticeItem()).isValid(d));
    EXPECT_TRUE(decoded(updateItem()).isValid(d));
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool valid;
    };
    // The item is published on 1 September; 30 days lead to 1 October, 61 to 1 November and 90 to
    // 30 November, so the limit is inclusive and one second more breaks it.
    const std::vector<Case> cases{
        {"exactly 90 days", [](Json& i) { i["expires_at"] = "2026-11-30T00:00:00Z"; }, true},
        {"a second more", [](Json& i) { i["expires_at"] = "2026-11-30T00:00:01Z"; }, false},
        {"expires before publication", [](Json& i) { i["expires_at"] = "2026-08-01T00:00:00Z"; }, false},
        {"id with a dot", [](Json& i) { i["id"] = "a.b"; }, false},
        {"unknown kind", [](Json& i) { i["kind"] = "survey"; }, false},
        {"max below min", [](Json& i) { i["max_version"] = "0.0.9"; }, false},
        {"negative build", [](Json& i) { i["min_build"] = -1; }, false},
        {"max build below min build", [](Json& i) { i["min_build"] = 5; i["max_build"] = 4; }, false},
        {"notice with a digest", [](Json& i) { i["sha256"] = std::string(64, 'a'); }, false},
        {"notice with a link", [](Json& i) { i["download_url"] = "https://downloads.example.org/x"; }, false},
    };
    for (const Case& c : cases) {
        // A fresh item for each row keeps the changes from adding up.
        Json item = noticeItem();
        c.change(item);
        EXPECT_EQ(decoded(item).isValid(d), c.valid) << c.what;
    }
    // The digest that spoils a notice is allowed on an update, but its hex digits must be lower
    // case.
    Json digest = updateItem();
    digest["sha256"] = std::string(64, 'a');
    EXPECT_TRUE(decoded(digest).isValid(d));
    digest["sha256"] = std::string(64, 'A');
    EXPECT_FALSE(decoded(digest).isValid(d));
    Json foreignLink = updateItem();
    foreignLink["download_url"] = "https://elsewhere.example.org/x";
    EXPECT_FALSE(decoded(foreignLink).isValid(d));
}

TEST(AnnouncementModelTest, Applicability)
{
    const ProductAnnouncement update = decoded(updateItem());
    // Lies inside the publication window, so the version or build decides the outcome wherever it
    // is used.
    const QDateTime mid(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc());
    EXPECT_TRUE(update.isApplicable(QStringLiteral("1.9.0"), 1, mid));
    // An update is not offered to a version that already equals it, nor to "dev", which does not
    // parse as a version.
    EXPECT_FALSE(update.isApplicable(QStringLiteral("2.0.0"), 1, mid));
    EXPECT_FALSE(update.isApplicable(QStringLiteral("dev"), 1, mid));
    Json capped = updateItem();
    capped["max_version"] = "1.5.0";
    EXPECT_FALSE(decoded(capped).isApplicable(QStringLiteral("1.9.0"), 1, mid));

    const ProductAnnouncement notice = decoded(noticeItem());
    // The window is half open: the item applies at the very second of publication and no longer at
    // the second of expiry.
    EXPECT_TRUE(notice.isApplicable(QStringLiteral("0.1.0"), 1, *parseTimestamp(notice.published_at)));
    EXPECT_FALSE(notice.isApplicable(QStringLiteral("0.1.0"), 1, *parseTimestamp(notice.expires_at)));
    EXPECT_FALSE(notice.isApplicable(QStringLiteral("0.0.9"), 1, mid));
    // Both build bounds are inclusive: with 5 to 7, build 7 still applies while 4 and 8 do not.
    Json builds = noticeItem();
    builds["min_build"] = 5;
    builds["max_build"] = 7;
    EXPECT_FALSE(decoded(builds).isApplicable(QStringLiteral("0.1.0"), 4, mid));
    EXPECT_TRUE(decoded(builds).isApplicable(QStringLiteral("0.1.0"), 7, mid));
    EXPECT_FALSE(decoded(builds).isApplicable(QStringLiteral("0.1.0"), 8, mid));
}

TEST(AnnouncementModelTest, FeedIsAcceptedOrRefusedWhole)
{
    const AnnouncementDeployment d = deployment();
    const auto feed = decodeFeed(feedBody({noticeItem(), updateItem()}), d);
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->items.size(), 2);
    EXPECT_EQ(feed->items[1].id, QStringLiteral("u1"));

    Json extraKey = noticeItem();
    extraKey["colour"] = "red";
    Json thirdLanguage = noticeItem();
    thirdLanguage["title"]["fr"] = "Avis";
    // Has its own id so that the repeated-id rule cannot be what refuses the feed.
    Json badItem = noticeItem("n2");
    badItem["kind"] = "survey";
    Json wrongType = noticeItem();
    wrongType["min_build"] = "5";
    // The ids "0" to "100" differ and the body stays well below 65,536 bytes, which leaves the
    // number of items as the reason for refusal.
    std::vector<Json> manyItems;
    for (int i = 0; i < 101; ++i)
        manyItems.push_back(noticeItem(std::to_string(i).c_str()));
    const std::vector<std::pair<const char*, QByteArray>> refused{
        {"extra top-level key", QByteArray::fromStdString(Json{{"schema", 1}, {"items", Json::array()}, {"x", 1}}.dump())},
        {"item key outside both lists", feedBody({extraKey})},
        {"title with a third language", feedBody({thirdLanguage})},
        {"one bad item", feedBody({noticeItem(), badItem})},
        {"wrong value type", feedBody({wrongType})},
        {"101 items", feedBody(manyItems)},
        {"repeated id", feedBody({noticeItem(), noticeItem()})},
        {"schema 2", QByteArray::fromStdString(Json{{"schema", 2}, {"items", Json::array()}}.dump())},
        {"not JSON", "{\"schema\":1,"},
        {"array", "[]"},
        {"over 65,536 bytes", QByteArray(65'537, ' ')},
        {"deeply nested", QByteArray(100'000, '[')},
    };
    for (const auto& [what, body] : refused)
        EXPECT_FALSE(decodeFeed(body, d)) << what;
}

TEST(AnnouncementModelTest, MemoryAcceptance)
{
    const AnnouncementDeployment d = deployment();
    AnnouncementMemory memory = AnnouncementMemory::fresh(d);
    memory.seen = {QStringLiteral("u1")};
    memory.feed = decodeFeed(feedBody({updateItem()}), d);
    // The fraction must survive encoding, since the round trip is compared for equality.
    memory.lastSuccess = 12345.5;
    const auto roundTrip = AnnouncementMemory::decode(memory.encode());
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(*roundTrip, memory);
    EXPECT_EQ(acceptedMemory(roundTrip, d), memory);

    AnnouncementDeployment moved = d;
    moved.source_url = QStringLiteral("https://news.example.org/v2.json");
    // Memory belongs to one source: under another URL the seen ids and the feed are given up
    // together.
    EXPECT_EQ(acceptedMemory(roundTrip, moved), AnnouncementMemory::fresh(moved));

    AnnouncementMemory full = memory;
    // An overlong list costs the whole memory, including the valid feed and seen ids, rather than
    // being cut.
    full.dismissed = QStringList(2001, QStringLiteral("x"));
    EXPECT_EQ(acceptedMemory(full, d), AnnouncementMemory::fresh(d));

    // A stored feed that no longer passes (the download host was dropped)
    // goes alone; the ids stay.
    AnnouncementDeployment fewerHosts = d;
    fewerHosts.download_hosts.clear();
    const AnnouncementMemory withoutFeed = acceptedMemory(roundTrip, fewerHosts);
    EXPECT_FALSE(withoutFeed.feed);
    EXPECT_EQ(withoutFeed.seen, memory.seen);
}

} // namespace
} // namespace fw
