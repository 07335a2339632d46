// The desktop run's product services as they start with the main window,
// made from the bundle's deployment resources: nothing is collected or sent
// before the student answers the collection notice shown at launch; once
// the student agrees, the launch events reach the receiver and an important
// update that waited behind the notice follows. A bundle whose receiver is
// a local test fixture counts only under the test harness, and the shipped
// bundle, which names no receiver, sends and writes nothing.
#include "support/driven_window.h"
#include "support/loopback_http_server.h"

#include "../core/temp_bundle.h"
#include "app/shell/product_services_launch.h"
#include "product/services/announcements/product_announcements.h"
#include "product/services/telemetry/product_telemetry_client.h"
#include "ui/main/views/product/product_announcement_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QUuid>

namespace fw::test {
namespace {

HttpAnswer acknowledgeEvents(const HttpRequest& request)
{
    const Json body = Json::parse(request.body.toStdString());
    Json ids = Json::array();
    for (const Json& event : body["events"])
        ids.push_back(event["event_id"]);
    return HttpAnswer::of(200, QByteArray::fromStdString(Json{{"schema", 1}, {"acknowledged_ids", ids}}.dump()));
}

Json importantUpdate()
{
    return {{"id", "update1"}, {"kind", "update"}, {"importance", "important"},
            {"title", {{"zh-Hans", "新版本 9.9.9"}, {"en", "Version 9.9.9"}}},
            {"body", {{"zh-Hans", "修复了截止日期。"}, {"en", "Fixes deadlines."}}},
            {"published_at", "2026-09-10T00:00:00Z"}, {"expires_at", "2026-10-01T00:00:00Z"},
            {"min_version", "0.0.1"}, {"update_version", "9.9.9"},
            {"download_url", "https://downloads.example.org/fernwhistle-9.9.9.tar.gz"}};
}

class ProductServicesAtLaunch : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        receiver.setHandler(acknowledgeEvents);
        const Json feed{{"schema", 1}, {"items", Json::array({importantUpdate()})}};
        feedServer.setHandler(
            [feed](const HttpRequest&) { return HttpAnswer::of(200, QByteArray::fromStdString(feed.dump())); });
    }

    void TearDown() override
    {
        DrivenWindowTest::TearDown();
        launch.reset();
    }

    // Opens the window with the services the desktop run makes before it:
    // from a bundle whose resources name the loopback receiver and feed, or
    // from the build's own bundle, which ships without them.
    void launchFrom(bool loopbackResources, UILanguage language) { launchFrom(loopbackResources, language, true); }
    // Without a language (and over a project not yet set up) the student
    // build asks for the language first.
    void launchFrom(bool loopbackResources, std::optional<UILanguage> language, bool synced)
    {
        beforeWindow = [this, loopbackResources](WhistleStore& store) {
            if (!loopbackResources) {
                launch = std::make_unique<ProductServicesLaunch>(store);
                return;
            }
            const TempBundle bundle(Json{{"CFBundleShortVersionString", "1.2.3"}, {"CFBundleVersion", "45"}});
            bundle.writeResource(QStringLiteral("ProductTelemetryDeployment.json"),
                                 QByteArray::fromStdString(Json{{"endpoint", receiver.url().toStdString()},
                                                                {"receiverName", "Loopback Lab"},
                                                                {"retentionDays", 7},
                                                                {"policyConfirmed", true},
                                                                {"initialCollectionEnabled", true},
                                                                {"localFixture", true}}
                                                               .dump()));
            bundle.writeResource(QStringLiteral("AnnouncementsDeployment.json"),
                                 QByteArray::fromStdString(
                                     Json{{"source_url", feedServer.url(QStringLiteral("/feed.json")).toStdString()},
                                          {"download_hosts", Json::array({"downloads.example.org"})},
                                          {"enabled", true},
                                          {"localFixture", true}}
                                         .dump()));
            launch = std::make_unique<ProductServicesLaunch>(store);
        };
        if (synced)
            openSyncedWindow(*language);
        else
            openWindow(language);
        launch->startWithWindow(window);
    }

    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    LoopbackHttpServer receiver;
    LoopbackHttpServer feedServer;
    std::unique_ptr<ProductServicesLaunch> launch;
};

TEST_P(ProductServicesAtLaunch, LaunchEventsLeaveOnlyAfterTheStudentAgrees)
{
    const ScopedEnv testing("FERNWHISTLE_TESTING", "1");
    launchFrom(true, GetParam());
    ProductTelemetryClient* client = launch->telemetry();
    EXPECT_EQ(ProductTelemetryClient::current(), client);
    EXPECT_EQ(FeedbackReceiver::current(), client) << "the feedback window reaches the same client";

    waitUntil([&] { return isShown("usageNoticeTitle"); }, "the collection notice at launch");
    checkLayoutAndShoot(QStringLiteral("sheet-usage-notice"));
    EXPECT_TRUE(visibleText("usageNoticeText").startsWith(text("接收方：Loopback Lab。", "Receiver: Loopback Lab.")));
    // The feed is read meanwhile; its important update waits behind the notice.
    waitUntil([&] { return launch->announcements()->status() == QStringLiteral("ready"); }, "the first feed check");
    settle();
    EXPECT_FALSE(isShown("announcementAlertTitle"));
    EXPECT_TRUE(receiver.requests().isEmpty()) << "nothing is sent before the notice is answered";
    EXPECT_TRUE(client->stateSnapshot().events.isEmpty()) << "nothing is collected before it either";

    click("usageNoticeOn");
    waitUntil([&] { return !receiver.requests().isEmpty() && client->status().lastResult == ProductResult::sent; },
              "the launch events acknowledged");
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().at(0).path, "/v1/events");
    const Json events = Json::parse(receiver.requests().at(0).body.toStdString())["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "first_launch");
    EXPECT_EQ(events[1]["event"], "app_launch");
    for (const Json& event : events) {
        EXPECT_EQ(event["app_version"], "1.2.3") << "the version comes from the bundle";
        EXPECT_EQ(event["app_build"], "45");
        EXPECT_EQ(event["installation_id"], events[0]["installation_id"]);
    }
    EXPECT_TRUE(client->stateSnapshot().events.isEmpty()) << "acknowledged events leave the queue";

    // The update follows the answer, once.
    waitUntil([&] { return isShown("announcementAlertTitle"); }, "the important update after the notice");
    EXPECT_EQ(visibleText("announcementAlertTitle"), text("新版本 9.9.9", "Version 9.9.9"));
    click("announcementAlertLater");
    waitUntil([&] { return !isShown("announcementAlertTitle"); }, "the alert closed");
    EXPECT_EQ(launch->announcements()->memory().seen, QStringList{QStringLiteral("update1")});

    // Leaving the program and coming back counts one opening. The offscreen
    // platform has no other program to switch to, so the change of state
    // is announced the way the platform announces it.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    waitUntil([&] { return receiver.requests().size() == 2 && client->status().lastResult == ProductResult::sent; },
              "the opening acknowledged");
    const Json opening = Json::parse(receiver.requests().at(1).body.toStdString())["events"];
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(opening[0]["event"], "app_open");

    // A sync receipt the engine left for the usage record is counted once
    // more, as a sync result.
    const QString operation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    project.writeFile(QStringLiteral("data/beta_telemetry/sync-events.jsonl"),
                      QByteArray::fromStdString(Json{{"id", operation.toStdString()},
                                                     {"at", clock.now().toSecsSinceEpoch()},
                                                     {"kind", "fast"},
                                                     {"success", false}}
                                                    .dump())
                          + '\n');
    ASSERT_NE(store->usage(), nullptr);
    store->usage()->update(false, true, clock.now());
    waitUntil([&] { return receiver.requests().size() == 3 && client->status().lastResult == ProductResult::sent; },
              "the sync result acknowledged");
    const Json sync = Json::parse(receiver.requests().at(2).body.toStdString())["events"];
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0]["event"], "sync_result");
    EXPECT_EQ(sync[0]["event_id"], operation.toLower().toStdString());
    EXPECT_EQ(sync[0]["kind"], "fast");
    EXPECT_EQ(sync[0]["result"], "failure");
}

TEST_P(ProductServicesAtLaunch, TheNoticeWaitsForTheFirstLanguageChoice)
{
    const ScopedEnv testing("FERNWHISTLE_TESTING", "1");
    // A feed without an update to offer: only the notice is in question.
    feedServer.setHandler([](const HttpRequest&) {
        return HttpAnswer::of(200, QByteArray::fromStdString(Json{{"schema", 1}, {"items", Json::array()}}.dump()));
    });
    project.writeConfig({{"product_name", "Fernwhistle"}});
    launchFrom(true, std::nullopt, false);
    ASSERT_TRUE(isShown("firstLanguageView"));
    // Activations while the question is open offer no notice either.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_FALSE(isShown("usageNoticeTitle")) << "nothing covers the language question";

    click(chinese() ? "chooseChinese" : "chooseEnglish");
    waitUntil([&] { return isShown("usageNoticeTitle"); }, "the collection notice after the language choice");
    EXPECT_EQ(visibleText("usageNoticeTitle"), text("产品使用统计说明", "Product usage statistics notice"));
}

std::string languageName(const ::testing::TestParamInfo<UILanguage>& info)
{
    return info.param == UILanguage::Chinese ? "Chinese" : "English";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ProductServicesAtLaunch,
                         ::testing::Values(UILanguage::Chinese, UILanguage::English), languageName);

class NothingLeaves : public ProductServicesAtLaunch {};

TEST_P(NothingLeaves, WithoutAConfiguredReceiver)
{
    // The loopback resources outside the test harness, then the shipped bundle.
    for (const bool loopbackResources : {true, false}) {
        SCOPED_TRACE(loopbackResources ? "local fixture outside the harness" : "the shipped bundle");
        launchFrom(loopbackResources, GetParam());
        ProductTelemetryClient* client = launch->telemetry();
        EXPECT_FALSE(client->status().configured);
        EXPECT_FALSE(client->status().noticeRequired);
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("telemetryNotEnabled"); }, "the not-enabled text in Settings");
        // What the launch queued and any flush have had their chance.
        client->waitForQueue();
        QTest::qWait(300);
        settle();
        EXPECT_FALSE(isShown("usageNoticeTitle"));
        EXPECT_TRUE(receiver.requests().isEmpty());
        EXPECT_TRUE(feedServer.requests().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("data/product_telemetry"))));
        EXPECT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("data/product_announcements"))));
        closeWindow();
        launch.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, NothingLeaves, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         languageName);

} // namespace
} // namespace fw::test
