// Closing the sign-in window after a connection check was asked for while
// the sign-in was on its way: the student presses "Reconnect", and before
// the engine's answer opens the window, a check is asked for (the row's
// check button, or picking Today, which starts one). The check must not run
// beside the sign-in: it would take the window's browser as its own and let
// it go when it ended, so that closing the window freed the browser under
// the window still showing it. Whatever the order, the window closes (by
// Escape, Ctrl+W or the title bar), the engine hears "cancelled", the login
// lock is free and nothing is used after it was freed (run under
// scripts/sanitize.sh, such a use stops the test with both stacks).
//
// Stood in: the school's platform (the loopback fixture platform), the
// engine (the stand-in, its answer to "begin_connection" held until the
// test lets it go) and the keyring (in memory; a check's read waits until
// the window shows, so a check that did start is still running then).
#include "support/driven_window.h"
#include "support/reload_retry.h"

#include "external/browser/browser_test_support.h"
#include "external/browser/fixture_https_proxy.h"
#include "external/browser/gtk_input.h"
#include "external/browser/gtk_widget_lookup.h"
#include "external/browser/platform_pages.h"

#include "app/connection_controller_factory.h"
#include "external/browser/web_store.h"
#include "external/engine_source_action.h"
#include "external/external_connection_controller.h"
#include "platform/exclusive_file_lock.h"
#include "platform/serial_queue.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtk/gtk.h>
#include <X11/keysym.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace fw::test {
namespace {

enum class CheckAsked { ByTheRowsButton, ByPickingToday };
enum class Closing { Escape, ControlW, TitleBar };

struct CloseCase {
    CheckAsked check;
    Closing closing;
    UILanguage language;
};

std::string caseName(const CloseCase& c)
{
    const char* check = c.check == CheckAsked::ByTheRowsButton ? "RowCheck" : "TodayPicked";
    const char* closing = c.closing == Closing::Escape ? "Escape" : c.closing == Closing::ControlW ? "ControlW" : "TitleBar";
    return std::string(check) + "_" + closing + (c.language == UILanguage::Chinese ? "_zh" : "_en");
}

// A connected WeBWorK course whose row offers "Reconnect" and its own check.
Json connectedWebwork()
{
    return Json{{"id", "ww-login"},
                {"source_platform", "WeBWorK"},
                {"reader_kind", "webwork"},
                {"course_code", "MAT 244"},
                {"external_course", "MAT244"},
                {"state", "connected"},
                {"automatic_connection", true},
                {"credential_id", "ww-old"},
                {"entry_url", "https://platform.test/webwork2/MAT244/"},
                {"source_references", Json::array({Json{{"external_tool_url", "https://platform.test/webwork2/MAT244/"}}})}};
}

QList<GtkWidget*> shownLoginWindows()
{
    QList<GtkWidget*> found;
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = GTK_WIDGET(g_list_model_get_item(windows, i));
        g_object_unref(window);
        if (gtk_widget_get_visible(window) && findNamed(window, "externalLoginWindow"))
            found.append(window);
    }
    return found;
}

class SignInWindowClose : public DrivenWindowTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    // The demo school synced, with the WeBWorK course connected beside it.
    void syncWithAConnectedWebwork()
    {
        const EngineResult sync = runStandIn();
        if (sync.exitStatus != 0)
            throw DrivenFailure("the stand-in's sync failed: " + sync.output.toStdString());
        Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
        registry["connections"].push_back(connectedWebwork());
        project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
    }

    void SetUp() override
    {
        DrivenWindowTest::SetUp();
        if (!startBrowsing())
            GTEST_SKIP() << "no X display or WebKitGTK runtime to browse with here";
        ASSERT_TRUE(server.ready());
        WebStore::setTestNetworkForTesting(WebStore::TestNetwork{server.proxyAddress(), server.certificatePem(), server.hosts()});
        pages.webworkAsksSignIn = true;
        makeController = [this](const ExternalRuntime& runtime) {
            ConnectionControllerServices services;
            services.runEngine = [this](const ExternalRuntime& runtime, const Json& request, EngineSourceActionCompletion done) {
                if (stringValue(request, "action") != u"begin_connection") {
                    runEngineSourceAction(runtime, request, std::move(done));
                    return;
                }
                // The engine has answered; the answer waits for the test.
                runEngineSourceAction(runtime, request, [this, done](bool ok, const QString& message) {
                    heldBeginAnswer = [done, ok, message] { done(ok, message); };
                });
            };
            services.readVaultItem = [this](const QString&, bool) -> Json {
                std::unique_lock lock(m_vaultGuard);
                ++m_vaultReads;
                m_readsReleased.wait_for(lock, std::chrono::seconds(60), [this] { return m_releaseReads; });
                throw std::runtime_error("the keyring is locked");
            };
            services.saveVaultItem = [](const Json&, const QString&) {};
            services.deleteVaultItem = [](const QString&) {};
            auto made = makeConnectionControllerWith(runtime, std::move(services));
            controller = dynamic_cast<external::ExternalConnectionController*>(made.get());
            return made;
        };
    }

    void TearDown() override
    {
        releaseVaultReads();
        DrivenWindowTest::TearDown();
        WebStore::setTestNetworkForTesting(std::nullopt);
    }

    void releaseVaultReads()
    {
        {
            std::lock_guard lock(m_vaultGuard);
            m_releaseReads = true;
        }
        m_readsReleased.notify_all();
    }
    int vaultReads()
    {
        std::lock_guard lock(m_vaultGuard);
        return m_vaultReads;
    }

    QString text(const char* zh, const char* en) const
    {
        return QString::fromUtf8(GetParam().language == UILanguage::Chinese ? zh : en);
    }

    QQuickItem* rowButton(const QString& title)
    {
        for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            if (!visibleText(row).startsWith(QStringLiteral("MAT 244\n")))
                continue;
            for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
                for (QQuickItem* parent = button; parent; parent = parent->parentItem()) {
                    if (parent == row && visibleText(button) == title)
                        return button;
                }
            }
        }
        throw DrivenFailure("the MAT 244 row offers no " + title.toStdString());
    }

    bool hasRowButton(const QString& title)
    {
        try {
            rowButton(title);
            return true;
        } catch (const DrivenFailure&) {
            return false;
        }
    }

    JsonList sourceActions() const { return loggedRequests(QStringLiteral("--external-source-action")); }
    bool engineHeard(const char* action, const char* reason) const
    {
        for (const Json& request : sourceActions())
            if (stringValue(request, "action") == QLatin1String(action) && stringValue(request, "reason") == QLatin1String(reason))
                return true;
        return false;
    }
    bool loginLockFree() const
    {
        const std::optional<int> free =
            tryExclusiveFileLock(QDir(project.path()).filePath(QStringLiteral("cache/external-login.lock")));
        if (free)
            releaseFileLock(*free);
        return free.has_value();
    }

    void close(GtkWidget* window, Closing closing)
    {
        GtkWidget* connect = findNamed(window, "connectButton");
        waitUntil([&] { return connect && onScreen(connect); }, "the login window on screen");
        switch (closing) {
        case Closing::Escape:
            ASSERT_TRUE(typeKey(connect, XK_Escape));
            break;
        case Closing::ControlW:
            ASSERT_TRUE(typeKey(connect, XK_w, true));
            break;
        case Closing::TitleBar:
            ASSERT_TRUE(closeByTitleBar(window));
            break;
        }
    }

    PlatformPages pages;
    FixtureHttpsProxy server{platformPageHosts(), [this](const FixtureRequest& request) { return pages.answer(request); }};
    external::ExternalConnectionController* controller = nullptr;
    std::function<void()> heldBeginAnswer;

private:
    std::mutex m_vaultGuard;
    std::condition_variable m_readsReleased;
    bool m_releaseReads = false;
    int m_vaultReads = 0;
};

TEST_P(SignInWindowClose, ACheckAskedForBeforeTheWindowShowsLeavesTheWindowItsBrowser)
{
    const CloseCase c = GetParam();
    syncWithAConnectedWebwork();
    useStoreScenario();
    openWindow(c.language);
    openPlatformRows();

    // "Reconnect": the engine is asked to begin, its answer held back.
    click(rowButton(text("重新连接", "Reconnect")));
    waitUntil([&] { return static_cast<bool>(heldBeginAnswer); }, "the engine's answer to begin_connection");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(shownLoginWindows().isEmpty());

    // A check is asked for while the sign-in is on its way.
    if (c.check == CheckAsked::ByTheRowsButton)
        click(rowButton(text("检查任务与成绩", "Check tasks and grades")));
    else
        click(QStringLiteral("sidebarRow-today"));
    settle();
    const bool checkStarted = controller->running() || vaultReads() > 0;

    // The engine's answer opens the window; then whatever check started ends.
    std::exchange(heldBeginAnswer, nullptr)();
    waitUntil([&] { return shownLoginWindows().size() == 1; }, "the login window");
    GtkWidget* window = shownLoginWindows().front();
    releaseVaultReads();
    waitUntil([&] { return !controller->running(); }, "the check to end");
    waitForGlobalQueueIdle();
    settle();

    close(window, c.closing);
    waitUntil([&] { return shownLoginWindows().isEmpty() && !controller->loginWindowOpen(); }, "the window to close");
    waitUntil([&] { return engineHeard("connection_failure", "cancelled"); }, "the engine to hear of the cancel");
    // Turns of the event loop after the close, where the freed browser was used.
    runEventsFor(500);
    settle();
    // The sign-in ends, and its lock goes, once the engine has answered.
    waitUntil([&] { return loginLockFree() && !controller->signInUnderway(); }, "the sign-in to end");
    EXPECT_FALSE(checkStarted) << "a check ran beside the sign-in";
    EXPECT_FALSE(engineHeard("connection_failure", "keychain_unavailable")) << "a check ran beside the sign-in";
    // The platforms' message line is Settings'; Today shows none.
    waitForReload([&] {
        const QString said = c.check == CheckAsked::ByPickingToday ? store->externalMessage().value_or(QString()) : externalMessage();
        return said.contains(QStringLiteral("连接未完成（cancelled）"));
    }, "the engine's answer to the cancel");
}

// Closed while the engine is still at work on the sign-in (the stand-in
// holds its answer to the cancellation): the row's buttons are refused, with
// words that name the sign-in, until the engine has answered; then
// "Reconnect" opens a window again.
class ClosedSignInGap : public SignInWindowClose {};

TEST_P(ClosedSignInGap, TheRowWaitsForTheEnginesAnswerAndSaysWhy)
{
    const CloseCase c = GetParam();
    syncWithAConnectedWebwork();
    const QString release = project.filePath(QStringLiteral("release-cancel"));
    useStoreScenario(Json{{"external_source_action", {{"hold", {{"connection_failure", release.toStdString()}}}}}});
    openWindow(c.language);
    openPlatformRows();

    click(rowButton(text("重新连接", "Reconnect")));
    waitUntil([&] { return static_cast<bool>(heldBeginAnswer); }, "the engine's answer to begin_connection");
    std::exchange(heldBeginAnswer, nullptr)();
    waitUntil([&] { return shownLoginWindows().size() == 1; }, "the login window");
    close(shownLoginWindows().front(), c.closing);
    // The engine holds the sign-in's failure reports (the platform page's
    // request to sign in, then the cancellation): nothing below may wait
    // for the global queue, where the held run sits.
    waitUntil([&] { return QFile::exists(release + QStringLiteral(".waiting")); }, "the engine at work on the sign-in");
    waitUntil([&] { return shownLoginWindows().isEmpty(); }, "the window to close");

    // The row reads "Connecting" (the engine's record) while the closed
    // sign-in ends; its buttons start nothing and say what is under way.
    const QString connect = text("连接 / 重新登录", "Connect / sign in again");
    waitForReload([&] { return hasRowButton(connect); }, "the row of a connecting platform");
    const std::size_t sent = sourceActions().size();
    click(rowButton(connect));
    waitUntil([&] { return externalMessage() == text("已关闭的登录仍在结束，请稍后再连接。",
                                                     "The sign-in you closed is still ending; connect again in a moment."); },
              "the connect refusal");
    click(rowButton(text("断开", "Disconnect")));
    waitUntil([&] { return externalMessage() == text("已关闭的登录仍在结束，请稍后断开。",
                                                     "The sign-in you closed is still ending; disconnect in a moment."); },
              "the disconnect refusal");
    EXPECT_FALSE(isShown(QStringLiteral("confirmationAlertConfirm")));
    click(rowButton(text("检查任务与成绩", "Check tasks and grades")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->running());
    EXPECT_EQ(vaultReads(), 0);
    EXPECT_EQ(sourceActions().size(), sent);
    EXPECT_TRUE(shownLoginWindows().isEmpty());
    EXPECT_FALSE(loginLockFree());

    // The engine answers; the row is as before the sign-in and connects again.
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    waitUntil([&] { return loginLockFree() && !controller->signInUnderway(); }, "the engine's answer to the cancel");
    waitForReload([&] { return externalMessage().contains(QStringLiteral("连接未完成（cancelled）")); },
                  "the engine's answer shown");
    // The platform's own request to sign in may have reached the engine
    // before the close: the row then asks for a sign-in instead.
    const QString again = hasRowButton(text("重新连接", "Reconnect")) ? text("重新连接", "Reconnect") : connect;
    click(rowButton(again));
    waitUntil([&] { return static_cast<bool>(heldBeginAnswer); }, "the second begin_connection");
    std::exchange(heldBeginAnswer, nullptr)();
    waitUntil([&] { return shownLoginWindows().size() == 1; }, "the second login window");
    close(shownLoginWindows().front(), c.closing);
    waitUntil([&] { return loginLockFree() && !controller->signInUnderway(); }, "the second sign-in cancelled");
}

// Quitting with the sign-in window open, or with the engine's answer to
// "Reconnect" still on its way: the quit ends the sign-in before it
// returns, so the next start shows the platform as it was, not
// "Connecting" with no window.
TEST_P(ClosedSignInGap, AQuitLeavesNoPlatformConnectingForTheNextStart)
{
    const CloseCase c = GetParam();
    syncWithAConnectedWebwork();
    useStoreScenario();
    for (const bool windowShown : {true, false}) {
        SCOPED_TRACE(windowShown ? "window open" : "begin on its way");
        openWindow(c.language);
        openPlatformRows();
        click(rowButton(text("重新连接", "Reconnect")));
        waitUntil([&] { return static_cast<bool>(heldBeginAnswer); }, "the engine's answer to begin_connection");
        QObject timers;
        if (windowShown) {
            std::exchange(heldBeginAnswer, nullptr)();
            waitUntil([&] { return shownLoginWindows().size() == 1; }, "the login window");
        }
        // What is on screen while the quit waits for the engine: nothing.
        std::optional<qsizetype> windowsWhileTheQuitWaits;
        QTimer::singleShot(0, &timers, [&] {
            windowsWhileTheQuitWaits = shownLoginWindows().size() + (window->isVisible() ? 1 : 0);
        });
        if (!windowShown) {
            // The answer arrives only inside the quit's own wait.
            QTimer::singleShot(0, &timers, [this] { std::exchange(heldBeginAnswer, nullptr)(); });
        }
        const auto cancels = [this] {
            const JsonList sent = sourceActions();
            return std::count_if(sent.begin(), sent.end(), [](const Json& r) { return stringValue(r, "reason") == u"cancelled"; });
        };
        const auto cancelledBefore = cancels();
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        EXPECT_EQ(windowsWhileTheQuitWaits, std::optional<qsizetype>(0));
        EXPECT_FALSE(heldBeginAnswer);
        EXPECT_TRUE(shownLoginWindows().isEmpty());
        EXPECT_TRUE(loginLockFree());
        EXPECT_EQ(cancels(), cancelledBefore + 1);
        EXPECT_EQ(stringValue(sourceActions().back(), "action"), "connection_failure");

        closeWindow();
        openWindow(c.language);
        openPlatformRows();
        QQuickItem* row = nullptr;
        for (QQuickItem* shown : findShownWithPrefix(QStringLiteral("externalConnection-")))
            if (visibleText(shown).startsWith(QStringLiteral("MAT 244\n")))
                row = shown;
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(visibleText(row).contains(text("正在连接", "Connecting"))) << visibleText(row).toStdString();
        EXPECT_TRUE(hasRowButton(text("重新连接", "Reconnect")));
        closeWindow();
    }
}

// A quit while the engine is still at the sign-in's first step, held past
// the quit's wait: the window goes at once, the quit returns after its few
// seconds on the clock, and the program ends with the engine's step still
// running. The step then leaves the platform "Connecting" with no window;
// the next start ends that sign-in, and the row is as it was.
TEST_P(ClosedSignInGap, TheNextStartEndsTheSignInAQuitLeftToTheEngine)
{
    const CloseCase c = GetParam();
    syncWithAConnectedWebwork();
    const QString release = project.filePath(QStringLiteral("release-begin"));
    // The syncs the store starts itself (one is due three seconds after a
    // start, on the clock the quit moves on) leave the registry as it is.
    useStoreScenario(Json{{"external_source_action", {{"hold", {{"begin_connection", release.toStdString()}}}}},
                          {"skip_documents", true}});
    openWindow(c.language);
    openPlatformRows();
    click(rowButton(text("重新连接", "Reconnect")));
    waitUntil([&] { return QFile::exists(release + QStringLiteral(".waiting")); }, "the engine beginning the sign-in");

    const QDateTime quitAt = clock.now();
    std::optional<bool> shownWhileTheQuitWaits;
    {
        QObject timers;
        QTimer::singleShot(0, &timers, [&] {
            shownWhileTheQuitWaits = window->isVisible();
            clock.advance(std::chrono::seconds(5));
        });
        // A quit that waits longer fails below rather than hanging the suite.
        QTimer::singleShot(60000, &timers, [&] { clock.advance(std::chrono::minutes(1)); });
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    }
    EXPECT_EQ(shownWhileTheQuitWaits, std::optional<bool>(false));
    EXPECT_EQ(clock.now(), quitAt.addSecs(5)) << "the quit waited past its limit";
    EXPECT_TRUE(controller->signInUnderway());
    EXPECT_TRUE(shownLoginWindows().isEmpty());
    closeWindow(EngineRuns::LeftRunning);
    EXPECT_TRUE(loginLockFree());

    // The engine's step answers with the program gone.
    const auto webwork = [this] {
        const Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
        for (const Json& record : dictionaryArrayValue(registry, "connections"))
            if (stringValue(record, "id") == u"ww-login")
                return record;
        return Json::object();
    };
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    waitForGlobalQueueIdle();
    ASSERT_EQ(stringValue(webwork(), "state"), "connecting") << webwork().dump();
    const QString credential = stringValue(webwork(), "pending_credential_id");

    // The next start. Its first load may meet the engine's answer being
    // written, and then tries again.
    openWindow(c.language);
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, "the Settings page");
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitForReload([&] { return isShown(QStringLiteral("externalPlatform-0")) && hasRowButton(text("重新连接", "Reconnect")); },
                  "the row as before the sign-in");
    waitUntil([&] { return loginLockFree() && !controller->signInUnderway(); }, "the left sign-in ended");
    const JsonList sent = sourceActions();
    EXPECT_EQ(sent.back(), (Json{{"action", "connection_failure"},
                                 {"id", "ww-login"},
                                 {"credential_id", credential.toStdString()},
                                 {"reason", "cancelled"}}));
    EXPECT_EQ(stringValue(webwork(), "state"), "connected") << webwork().dump();
    EXPECT_EQ(stringValue(webwork(), "credential_id"), "ww-old");
    for (QQuickItem* row : findShownWithPrefix(QStringLiteral("externalConnection-")))
        EXPECT_FALSE(visibleText(row).contains(text("正在连接", "Connecting"))) << visibleText(row).toStdString();
    EXPECT_TRUE(shownLoginWindows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, ClosedSignInGap,
                         ::testing::Values(CloseCase{CheckAsked::ByTheRowsButton, Closing::Escape, UILanguage::Chinese},
                                           CloseCase{CheckAsked::ByTheRowsButton, Closing::TitleBar, UILanguage::English}),
                         [](const auto& info) { return caseName(info.param); });

INSTANTIATE_TEST_SUITE_P(
    EachWayOfClosing, SignInWindowClose,
    ::testing::Values(CloseCase{CheckAsked::ByTheRowsButton, Closing::Escape, UILanguage::Chinese},
                      CloseCase{CheckAsked::ByTheRowsButton, Closing::ControlW, UILanguage::English},
                      CloseCase{CheckAsked::ByTheRowsButton, Closing::TitleBar, UILanguage::Chinese},
                      CloseCase{CheckAsked::ByPickingToday, Closing::Escape, UILanguage::English},
                      CloseCase{CheckAsked::ByPickingToday, Closing::ControlW, UILanguage::Chinese},
                      CloseCase{CheckAsked::ByPickingToday, Closing::TitleBar, UILanguage::English}),
    [](const auto& info) { return caseName(info.param); });

} // namespace
} // namespace fw::test
