/*
 * Runs the announcement client against a loopback server, a fake clock and a temporary folder. A
 * test sets the fixture's answer, starts a check and then looks at the status, the listed items
 * and the memory file. An accepted feed is stored together with the seen and dismissed ids, while
 * a refused one leaves the stored feed in place. Clients made one after another in a test share
 * the same folder, which is how stored memory is shown to survive. Retry times are seconds on a
 * count that starts at zero for each client.
 */
#include "product/services/announcements/product_announcements.h"
#include "support/fake_clock.h"
#include "support/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::HttpAnswer;
using test::HttpRequest;

// Builds a record that is active at the fixture's start: 14 September lies between publication on
// the 10th and expiry on the 20th, and the client's version 1.0.0 is above the minimum 0.1.0.
Json item(const std::string& id, const char* kind = "notice", const char* importance = "normal")
{
    Json value = {{"id", id}, {"kind", kind}, {"importance", importance},
                  {"title", {{"zh-Hans", "标题 " + id}, {"en", "Title " + id}}},
                  {"body", {{"zh-Hans", "正文"}, {"en", "Body"}}},
                  {"published_at", "2026-09-10T00:00:00Z"}, {"expires_at", "2026-09-20T00:00:00Z"},
                  {"min_version", "0.1.0"}};
    // An update also carries a version, here above the client's 1.0.0, and a link whose host is on
    // the deployment's download list. A notice has neither.
    if (std::string(kind) == "update") {
        value["update_version"] = "9.0.0";
        value["download_url"] = "https://downloads.example.org/fernwhistle.tar.gz";
    }
    return value;
}

// Items as a list: a braced list of one JSON value would be that value.
QByteArray feed(const std::vector<Json>& items)
{
    return QByteArray::fromStdString(Json{{"schema", 1}, {"items", Json(items)}}.dump());
}

class AnnouncementClientTest : public ::testing::Test {
protected:
    AnnouncementClientTest()
    {
        // The handler reads the answer when a request arrives, so a test can change it between
        // checks without touching the server.
        server.setHandler([this](const HttpRequest&) { return answer; });
    }

    AnnouncementDeployment deployment() const
    {
        AnnouncementDeployment d;
        d.source_url = server.url(QStringLiteral("/feed.json"));
        d.download_hosts = {QStringLiteral("downloads.example.org")};
        d.enabled = true;
        d.localFixture = true;
        return d;
    }

    // With timers off, a test starts its checks itself. Tests of recovery and of the periodic
    // refresh pass true, because those depend on timers firing.
    std::unique_ptr<ProductAnnouncements> makeClient(const AnnouncementDeployment& d, bool timers = false)
    {
        const QDateTime origin = clock.now();
        // The count is the fake clock's distance from the moment this client was made: after an
        // advance of 20 seconds it reads 20.0. The function refers to the fixture, so a client
        // must not outlive it.
        return std::make_unique<ProductAnnouncements>(
            d, directory(), QStringLiteral("1.0.0"), 1, clock,
            [this, origin] { return origin.msecsTo(clock.now()) / 1000.0; }, timers);
    }

    QString directory() const { return home.filePath(QStringLiteral("data/product_announcements")); }
    QString memoryFile() const { return directory() + QStringLiteral("/announcements.json"); }

    // Runs one check to its end and returns the status it left.
    QString check(ProductAnnouncements& client, bool force = true)
    {
        client.checkNow(force);
        // Waiting here runs the event loop, which the reply needs in order to arrive. The wait
        // ends as soon as the check does; 60 seconds is just the upper bound, and passing it fails
        // the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !client.checking(); }, 60000));
        return client.status();
    }

    QTemporaryDir home;
    test::FakeClock clock{QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc())};
    test::LoopbackHttpServer server;
    HttpAnswer answer = HttpAnswer::of(200, feed({item("n1")}));
};

TEST_F(AnnouncementClientTest, FirstCheckStoresTheFeedPrivately)
{
    answer = HttpAnswer::of(200, feed({item("n1"), item("u1", "update", "important")}),
                            "application/json; charset=utf-8", {"Set-Cookie: session=1"});
    auto client = makeClient(deployment());
    EXPECT_EQ(client->status(), QStringLiteral("idle"));
    client->startAnnouncementPolling();
    EXPECT_EQ(client->status(), QStringLiteral("checking"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->checking(); }, 60000));
    EXPECT_EQ(client->status(), QStringLiteral("ready"));
    ASSERT_EQ(client->activeItems().size(), 2);
    // Qt keeps owner, user, group and other rights in one hex digit each, and the mask covers all
    // four. The equality therefore also demands that group and others have no rights. The user
    // flags appear because the test runs as the owner.
    EXPECT_EQ(QFileInfo(directory()).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                  | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFileInfo(memoryFile()).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const HttpRequest& request = server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/feed.json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    // A cookie the feed set is neither kept nor sent back.
    EXPECT_EQ(check(*client), QStringLiteral("ready"));
    EXPECT_FALSE(server.requests().at(1).headers.contains("cookie"));

    // A new client reads the memory back.
    auto again = makeClient(deployment());
    // No check has run on this client, so its two items can come just from the file.
    EXPECT_EQ(again->activeItems().size(), 2);
    EXPECT_EQ(again->memory().feed, client->memory().feed);
}

TEST_F(AnnouncementClientTest, RefusedAnswersKeepTheSavedFeed)
{
    auto client = makeClient(deployment());
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    // These bytes are the baseline for the end of the test: a refused answer must not alter the
    // file in any way.
    const QByteArray saved = [&] {
        QFile file(memoryFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The record is well formed except for its kind. Sent beside a good n2, it shows that one bad
    // record refuses the whole feed instead of being skipped.
    Json badRecord = item("n2");
    badRecord["kind"] = "survey";
    // Several answers carry n2, so accepting one by mistake would replace n1 and be noticed. The
    // redirections lead to another path on the same server, where a followed one would show up
    // among the requests. The 70,000 bytes are sent once with their length announced and once
    // without, as the size limit must hold in both cases.
    const std::vector<std::pair<const char*, HttpAnswer>> refused{
        {"text/json", HttpAnswer::of(200, feed({item("n2")}), "text/json")},
        {"204", HttpAnswer::of(204, QByteArray())},
        {"304", HttpAnswer::of(304, QByteArray())},
        {"500", HttpAnswer::of(500, feed({item("n2")}))},
        {"301", HttpAnswer::of(301, QByteArray(), "text/plain", {"Location: " + server.url("/moved").toLatin1()})},
        {"307", HttpAnswer::of(307, QByteArray(), "text/plain", {"Location: " + server.url("/moved").toLatin1()})},
        {"announced length over the limit", HttpAnswer::of(200, QByteArray(70'000, ' '))},
        {"streamed past the limit", HttpAnswer::streamed(200, QByteArray(70'000, ' '))},
        {"dropped connection", HttpAnswer::dropped()},
        {"a bad record", HttpAnswer::of(200, feed({item("n2"), badRecord}))},
        {"not JSON", HttpAnswer::of(200, "{\"schema\":")},
    };
    for (const auto& [what, refusal] : refused) {
        answer = refusal;
        EXPECT_EQ(check(*client), QStringLiteral("unavailable")) << what;
        ASSERT_EQ(client->activeItems().size(), 1) << what;
        EXPECT_EQ(client->activeItems().at(0).id, QStringLiteral("n1")) << what;
    }
    for (const HttpRequest& request : server.requests())
        EXPECT_EQ(request.path, "/feed.json") << "a redirection was followed";
    QFile file(memoryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

TEST_F(AnnouncementClientTest, BackOffDoublesToAnHourAndASuccessResetsIt)
{
    auto client = makeClient(deployment());
    answer = HttpAnswer::of(503, QByteArray());
    // The wait is 300 seconds after the first failure and doubles with each further one: 300, 600,
    // 1200, 2400. The next step would be 4800, so it is held at 3600 and stays there.
    for (const double interval : {300, 600, 1200, 2400, 3600, 3600}) {
        check(*client);
        EXPECT_DOUBLE_EQ(client->nextAttempt() - client->lastAttempt(), interval);
        // One second is far less than the wait, yet the next check still runs, because a forced
        // check does not wait for the planned attempt.
        clock.advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(client->failures(), 6);
    answer = HttpAnswer::of(200, feed({item("n1")}));
    EXPECT_EQ(check(*client), QStringLiteral("ready"));
    EXPECT_EQ(client->failures(), 0);
    // A success also plans the next check 300 seconds ahead, and the failure count is back at
    // zero.
    EXPECT_DOUBLE_EQ(client->nextAttempt() - client->lastAttempt(), 300);
}

TEST_F(AnnouncementClientTest, RecoveryChecksKeepSixtySecondsFromTheLastStart)
{
    auto client = makeClient(deployment(), true);
    client->startAnnouncementPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStringLiteral("ready"); }, 60000));
    const double first = client->lastAttempt();

    // Losing the network changes the status at once, without a failed request.
    client->setNetworkAvailable(false);
    EXPECT_EQ(client->status(), QStringLiteral("unavailable"));
    clock.advance(std::chrono::seconds(20));
    client->setNetworkAvailable(true);
    EXPECT_FALSE(client->checking());
    // The network is back 20 seconds after the last start, which is too soon. The check is planned
    // for second 60 of that start instead of running now or being dropped.
    EXPECT_DOUBLE_EQ(client->nextAttempt(), first + 60);
    // The timer fires at the 60-second mark and the recovery check runs.
    clock.advance(std::chrono::seconds(40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->lastAttempt() > first && !client->checking(); }, 60000));
    EXPECT_DOUBLE_EQ(client->lastAttempt(), first + 60);

    // Ten minutes later a returning network checks at once.
    client->setNetworkAvailable(false);
    clock.advance(std::chrono::minutes(10));
    // Counted before the network returns, so the sum below proves that its return caused exactly
    // one request.
    const qsizetype before = server.requests().size();
    client->setNetworkAvailable(true);
    EXPECT_TRUE(client->checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->checking(); }, 60000));
    EXPECT_EQ(server.requests().size(), before + 1);

    // Asleep: no check is started, waking asks for one.
    client->pauseForSleep();
    // Even a forced check is refused during sleep.
    client->checkNow(true);
    EXPECT_FALSE(client->checking());
    // Two minutes exceed the 60-second spacing, so waking can start its check at once instead of
    // planning it.
    clock.advance(std::chrono::minutes(2));
    client->resumeAfterWake();
    EXPECT_TRUE(client->checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->checking(); }, 60000));
}

TEST_F(AnnouncementClientTest, ItemsComeAndGoWithTheClockAndTheRefreshTells)
{
    Json later = item("later");
    // Published 30 seconds after the fixture's start, so the feed is accepted with this item in
    // it, but the item is not listed yet.
    later["published_at"] = "2026-09-14T09:00:30Z";
    answer = HttpAnswer::of(200, feed({item("n1"), later}));
    auto client = makeClient(deployment(), true);
    client->startAnnouncementPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == QStringLiteral("ready"); }, 60000));
    EXPECT_EQ(client->activeItems().size(), 1);
    // Attached after the first check, so signals from loading the feed are not counted.
    QSignalSpy changed(client.get(), &ProductAnnouncements::changed);
    // The advance must pass 09:00:30 for the second item to appear. The signal matters because a
    // view would otherwise not know that the list had changed.
    clock.advance(ProductAnnouncements::kExpiryRefresh);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(client->activeItems().size(), 2);
    // This is exactly the expiry time, so an item is gone at that instant and not a moment after
    // it.
    clock.setNow(QDateTime(QDate(2026, 9, 20), QTime(0, 0), QTimeZone::utc()));
    EXPECT_TRUE(client->activeItems().isEmpty());
}

TEST_F(AnnouncementClientTest, AlertCandidateSeenAndDismissed)
{
    // Each of the first two items meets one of the two alert conditions, n1 by importance and u0
    // by kind. Just u1 meets both.
    answer = HttpAnswer::of(200, feed({item("n1", "notice", "important"), item("u0", "update", "normal"),
                                       item("u1", "update", "important")}));
    auto client = makeClient(deployment());
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    // Only an update that is also important raises an alert.
    const auto pending = client->pendingAlertItem();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->id, QStringLiteral("u1"));
    EXPECT_EQ(client->downloadURL(*pending), QUrl(QStringLiteral("https://downloads.example.org/fernwhistle.tar.gz")));
    // The first call records the id and returns true; a repeat returns false. A caller can use the
    // result to show an alert once.
    EXPECT_TRUE(client->markSeen(*pending));
    EXPECT_FALSE(client->markSeen(*pending));
    EXPECT_FALSE(client->pendingAlertItem());
    EXPECT_EQ(client->activeItems().size(), 3) << "a seen update stays listed";

    // A copy is kept because the item leaves the active list when it is dismissed, and the test
    // needs it again.
    const ProductAnnouncement n1 = client->activeItems().at(0);
    ASSERT_TRUE(client->dismiss(n1));
    // With the file gone, its return proves that the second dismissal wrote it. The id is still
    // held once.
    QFile::remove(memoryFile());
    EXPECT_TRUE(client->dismiss(n1)) << "dismissing again still writes";
    EXPECT_TRUE(QFile::exists(memoryFile()));
    EXPECT_EQ(client->memory().dismissed, QStringList{QStringLiteral("n1")});
    EXPECT_EQ(client->activeItems().size(), 2);
    // The stored feed keeps the dismissed item, so it can be read here. As a notice without a link
    // it gives no download address.
    EXPECT_FALSE(client->downloadURL(client->memory().feed->items.at(0)));

    // A feed without the seen and dismissed items forgets their ids.
    answer = HttpAnswer::of(200, feed({item("u0", "update", "normal")}));
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    EXPECT_TRUE(client->memory().seen.isEmpty());
    EXPECT_TRUE(client->memory().dismissed.isEmpty());
}

TEST_F(AnnouncementClientTest, FullDismissListAndStorageFailures)
{
    auto client = makeClient(deployment());
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    // A folder that cannot hold the file: a file in its place.
    QDir(directory()).removeRecursively();
    // An ordinary file at the folder's path means that the folder cannot be created again, so each
    // write fails from here on.
    QFile blocker(directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ProductAnnouncement n1 = client->activeItems().at(0);
    // A dismissal that cannot be stored does not take effect: the item stays listed, as it would
    // otherwise vanish now and return at the next start.
    EXPECT_FALSE(client->dismiss(n1));
    EXPECT_EQ(client->status(), QStringLiteral("storage_failed"));
    EXPECT_EQ(client->activeItems().size(), 1);
    // The server still gives a good feed, but a feed that cannot be saved ends in the storage
    // status, not in "ready". The items held in memory remain listed.
    EXPECT_EQ(check(*client), QStringLiteral("storage_failed"));
    EXPECT_EQ(client->activeItems().size(), 1);
}

TEST_F(AnnouncementClientTest, SeenAndDismissedHoldTwoThousandIdsUntilTheFeedDropsThem)
{
    answer = HttpAnswer::of(200, feed({item("n1"), item("u1", "update", "important")}));
    auto client = makeClient(deployment());
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    // Both lists full of ids of items long gone, as a memory file can hold
    // them between checks.
    AnnouncementMemory full = client->memory();
    for (int i = 0; i < 2000; ++i) {
        full.seen.append(QStringLiteral("gone-seen-%1").arg(i));
        full.dismissed.append(QStringLiteral("gone-dismissed-%1").arg(i));
    }
    // The file closes when the function returns, so the text is on disk before the next client
    // reads it. A failed assertion in here leaves just this function, not the test.
    const auto writeMemory = [&](const AnnouncementMemory& memory) {
        QFile file(memoryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(memory.encode().dump()));
    };
    writeMemory(full);
    client = makeClient(deployment());
    ASSERT_EQ(client->memory(), full) << "2000 ids in each list are within bounds";
    // A full seen list does not hide the candidate. The refusal comes from markSeen, so its result
    // must be checked before an alert is shown.
    const auto pending = client->pendingAlertItem();
    ASSERT_TRUE(pending);
    EXPECT_FALSE(client->markSeen(*pending)) << "a full seen list takes no more, so no alert is shown";
    const ProductAnnouncement n1 = client->activeItems().at(0);
    EXPECT_FALSE(client->dismiss(n1));
    EXPECT_EQ(client->activeItems().size(), 2) << "the item stays visible";
    EXPECT_EQ(client->memory(), full) << "nothing changed";

    // One id more than the limit: the stored memory is not used at all.
    AnnouncementMemory over = full;
    over.dismissed.append(QStringLiteral("one-too-many"));
    writeMemory(over);
    // This client is a temporary one. The one in use loaded its memory earlier and still holds the
    // 2,000 ids in each list, which the check below then clears.
    EXPECT_EQ(makeClient(deployment())->memory(), AnnouncementMemory::fresh(deployment()));

    // The next accepted feed forgets the ids of items no longer in it, so
    // alerts and dismissals work again.
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    EXPECT_TRUE(client->memory().seen.isEmpty());
    EXPECT_TRUE(client->memory().dismissed.isEmpty());
    EXPECT_TRUE(client->markSeen(*pending));
    EXPECT_TRUE(client->dismiss(n1));
    // The dismissed n1 is gone, while the seen u1 stays listed.
    EXPECT_EQ(client->activeItems().size(), 1);
}

TEST_F(AnnouncementClientTest, StoredMemoryIsReadOnlyWithinItsBounds)
{
    auto client = makeClient(deployment());
    ASSERT_EQ(check(*client), QStringLiteral("ready"));
    ASSERT_TRUE(client->dismiss(client->activeItems().at(0)));
    EXPECT_EQ(makeClient(deployment())->memory(), client->memory());

    // The folder is the same and just the source address differs. Memory belongs to the address it
    // was fetched from, so a feed from one source is not shown for another.
    AnnouncementDeployment moved = deployment();
    moved.source_url = server.url(QStringLiteral("/v2.json"));
    EXPECT_EQ(makeClient(moved)->memory(), AnnouncementMemory::fresh(moved));

    QFile file(memoryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(client->memory().encode().dump()));
    // Trailing blanks leave the JSON valid, so the size alone makes the client start afresh.
    file.write(QByteArray(400'001 - file.size(), ' '));
    file.close();
    EXPECT_EQ(makeClient(deployment())->memory(), AnnouncementMemory::fresh(deployment()));

    // With the source switched off nothing is checked, listed or written.
    AnnouncementDeployment off = deployment();
    // The folder and its file are still there, so the empty results come from the switch and not
    // from missing data.
    off.enabled = false;
    auto disabled = makeClient(off);
    disabled->startAnnouncementPolling();
    EXPECT_FALSE(disabled->checking());
    EXPECT_TRUE(disabled->activeItems().isEmpty());
    EXPECT_FALSE(disabled->persistMemory());
}

} // namespace
} // namespace fw
