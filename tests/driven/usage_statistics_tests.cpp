// The usage statistics as a student meets them in Settings, in both
// languages: the section says who receives what for how long; while the
// collection notice is required the switch is disabled and the notice
// button shows the notice sheet, whose answer turns collection on or off;
// stop-and-clear empties the queue. Without a configured receiver the
// section says nothing leaves the computer, offers no control and names no
// retention period.
#include "support/driven_window.h"
#include "support/loopback_deployment.h"
#include "support/loopback_http_server.h"

#include "product/services/telemetry/product_telemetry_client.h"
#include "ui/main/views/product/product_privacy_window.h"

#include <QGuiApplication>

namespace fw::test {
namespace {

class UsageStatistics : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    void startClient(const ProductDeployment& deployment)
    {
        // The receiver holds every upload back, so the counters show what
        // is queued.
        server.setHandler([](const HttpRequest&) { return HttpAnswer::of(503, QByteArray()); });
        client = std::make_unique<ProductTelemetryClient>(project.filePath(QStringLiteral("data/product_telemetry")),
                                                          deployment, QStringLiteral("1.0.0"), QStringLiteral("1"),
                                                          true, clock, [](const QString& t) { return t; });
        ProductTelemetryClient::setCurrent(client.get());
    }

    void openSettings()
    {
        openSyncedWindow(GetParam());
        window->requestActivate();
        waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, "an active program");
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("telemetryCollectionText"); }, "the statistics section");
    }

    void TearDown() override
    {
        DrivenWindowTest::TearDown();
        ProductTelemetryClient::setCurrent(nullptr);
        client.reset();
    }

    LoopbackHttpServer server;
    std::unique_ptr<ProductTelemetryClient> client;
};

TEST_P(UsageStatistics, NoticeThenSwitchAndStopAndClear)
{
    startClient(loopbackDeployment(server.url()));
    openSettings();
    EXPECT_EQ(visibleText("telemetryReceiver"), text("接收方：Loopback Lab", "Receiver: Loopback Lab"));
    EXPECT_EQ(visibleText("telemetryRetention"), text("保留 7 天", "Retained for 7 days"));
    EXPECT_TRUE(visibleText("telemetryRetentionText").startsWith(
        text("在线使用记录明细保留7天", "Usage event details are retained for 7 days")));
    EXPECT_FALSE(find("telemetryToggle")->isEnabled());
    EXPECT_TRUE(isShown("telemetryNoticeText"));
    EXPECT_FALSE(isShown("telemetryStopButton"));

    click("telemetryNoticeButton");
    waitUntil([&] { return isShown("usageNoticeTitle"); }, "the collection notice");
    EXPECT_EQ(visibleText("usageNoticeTitle"), text("产品使用统计说明", "Product usage statistics notice"));
    const QString notice = visibleText("usageNoticeText");
    EXPECT_TRUE(notice.startsWith(text("接收方：Loopback Lab。", "Receiver: Loopback Lab."))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(text("明细保留 7 天", "retained for 7 days"))) << notice.toStdString();
    // A second request while it shows changes nothing.
    ProductPrivacyWindow::shared().showUsageNoticeAlert(client.get(), window, nullptr);
    EXPECT_TRUE(ProductPrivacyWindow::shared().presenting());

    click("usageNoticeOn");
    waitUntil([&] { return !isShown("usageNoticeTitle") && find("telemetryToggle")->property("checked").toBool(); },
              "collection on");
    EXPECT_TRUE(find("telemetryToggle")->isEnabled());
    EXPECT_FALSE(isShown("telemetryNoticeButton"));
    waitUntil([&] { return visibleText("telemetryCounters") == text("待发送：2 · 已丢弃：0", "Pending: 2 · dropped: 0"); },
              "the launch events pending");

    click("telemetryStopButton");
    waitUntil([&] { return visibleText("telemetryCounters") == text("待发送：0 · 已丢弃：0", "Pending: 0 · dropped: 0"); },
              "the queue emptied");
    EXPECT_FALSE(find("telemetryToggle")->property("checked").toBool());
    EXPECT_FALSE(isShown("telemetryStopButton"));

    // The switch turns it on again; the stop button returns.
    click("telemetryToggle");
    waitUntil([&] { return isShown("telemetryStopButton"); }, "the stop button");
}

TEST_P(UsageStatistics, TurningStatisticsOffOrEscapingTheNotice)
{
    startClient(loopbackDeployment(server.url()));
    openSettings();
    click("telemetryNoticeButton");
    waitUntil([&] { return isShown("usageNoticeTitle"); }, "the collection notice");
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown("usageNoticeTitle"); }, "the notice to close");
    settle();
    EXPECT_TRUE(client->status().noticeRequired) << "escaping answers nothing";
    EXPECT_TRUE(isShown("telemetryNoticeButton"));

    click("telemetryNoticeButton");
    waitUntil([&] { return isShown("usageNoticeOff"); }, "the collection notice again");
    EXPECT_EQ(visibleText("usageNoticeOff"), text("关闭统计", "Turn statistics off"));
    click("usageNoticeOff");
    waitUntil([&] { return !isShown("telemetryNoticeButton"); }, "the notice answered");
    EXPECT_TRUE(find("telemetryToggle")->isEnabled());
    EXPECT_FALSE(find("telemetryToggle")->property("checked").toBool());
    EXPECT_EQ(visibleText("telemetryCounters"), text("待发送：0 · 已丢弃：0", "Pending: 0 · dropped: 0"));
}

// The notice as a keyboard reaches it: opened from its button, walked, and
// left with Escape back on that button.
TEST_P(UsageStatistics, TheNoticeIsWalkedWithTheKeyboard)
{
    startClient(loopbackDeployment(server.url()));
    openSettings();
    walkSheetFrom(find("telemetryNoticeButton"), "usageNoticeTitle");
}

TEST_P(UsageStatistics, UnconfiguredReceiverOffersNoControl)
{
    startClient(ProductDeployment::unconfigured());
    openSettings();
    EXPECT_EQ(visibleText("telemetryNotEnabled"),
              text("接收服务尚未启用，当前不会外传。首次收集说明和设置开关会在启用后提供。",
                   "The receiving service is not enabled. Nothing is sent. A first collection notice and Settings "
                   "control will be available when enabled."));
    // No receiver, so no retention period: nothing says "0 days".
    for (const char* control : {"telemetryToggle", "telemetryNoticeButton", "telemetryStopButton", "telemetryReceiver",
                                "telemetryCounters", "telemetryRetention", "telemetryRetentionText"})
        EXPECT_FALSE(isShown(QString::fromLatin1(control))) << control;
    EXPECT_TRUE(isShown("telemetryCollectionText"));
    ProductPrivacyWindow::shared().showUsageNoticeAlert(client.get(), window, nullptr);
    EXPECT_FALSE(ProductPrivacyWindow::shared().presenting());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, UsageStatistics, ::testing::Values(UILanguage::Chinese, UILanguage::English));

} // namespace
} // namespace fw::test
