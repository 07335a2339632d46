// A sign-in closed while the engine is at work on it, against the stand-in
// engine itself: the stand-in waits on one action until the test lets it
// go (a file it waits for), so the order is forced. Whatever the engine was
// doing, the platform ends as it was before the sign-in, the keyring keeps
// nothing of it, and no other sign-in, check or disconnect starts until the
// engine has answered the cancellation, or a limit on the clock has
// passed. A quit with a sign-in open or on its way ends it the same way,
// waiting a few seconds at most; the next start ends what it left.
#include "connection_controller_fixture.h"

#include "core/engine/engine_environment.h"
#include "external/connection_controller_texts.h"
#include "platform/bundle.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <QTimer>

using namespace fw;
using namespace fw::testing;

namespace {

class StandInSignInTest : public ConnectionControllerFixture {
protected:
    StandInSignInTest()
    {
        test::useBuildBundle();
        adjustServices = [this](ConnectionControllerServices& services) {
            services.runEngine = [this](const ExternalRuntime& runtime, const Json& request,
                                        EngineSourceActionCompletion done) {
                requests.push_back(request);
                const ExternalRuntime engine{runtime.project, bundledInterpreterPath(Bundle::resourcesPath())};
                runEngineSourceAction(engine, request, std::move(done));
            };
        };
    }

    // The stand-in waits on its runs of the action until released; a later
    // hold leaves the runs already waiting on their own release.
    QString holdEngineOn(const char* action)
    {
        m_release = dir.filePath(QStringLiteral("release-%1").arg(++m_holds));
        const QString scenario = dir.filePath(QStringLiteral("scenario.json"));
        QFile file(scenario);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Json{{"external_source_action", {{"hold", {{action, m_release.toStdString()}}}}}}.dump().c_str());
        file.close();
        // The old setting goes first: it restores what it replaced.
        m_scenario.reset();
        m_scenario = std::make_unique<test::ScopedEnv>("FERNWHISTLE_STANDIN_SCENARIO", scenario.toUtf8());
        return m_release;
    }
    bool engineHeld() const { return QFile::exists(m_release + QStringLiteral(".waiting")); }
    void releaseEngine() { releaseEngine(m_release); }
    static void releaseEngine(const QString& release)
    {
        QFile file(release);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A window and its replay that both read the page: the engine is then
    // asked to connect the sign-in.
    void readPageInWindow()
    {
        scripts = {readsPage("replayed", "S2")};
        readers.back()->finishLater(readsPage("window", "S1"));
    }
    int cancellations(const char* credential) const
    {
        return int(std::count_if(requests.begin(), requests.end(), [&](const Json& request) {
            return stringValue(request, "reason") == u"cancelled" && stringValue(request, "credential_id") == QLatin1String(credential);
        }));
    }

    void startAfresh(const Json& pressed)
    {
        requests.clear();
        readers.clear();
        messages.clear();
        windowsShown = 0;
        agentRequests = 0;
        std::lock_guard lock(guard);
        vault = {{"old", Json{{"cookies", "OLD"}}}, {"older", Json{{"cookies", "OLDER"}}}};
        vaultLog.clear();
        writeRegistry({pressed});
    }
    void openWindow(external::ExternalConnectionController& controller, const Json& pressed, int shown)
    {
        controller.openExternalConnection(pressed, false);
        settle([&] { return windowsShown == shown && !readers.empty() && readers.back()->started; }, "window opened");
    }
    Json record() const { return registry()["connections"][0]; }
    bool stored(const QString& account)
    {
        std::lock_guard lock(guard);
        return vault.count(account) > 0;
    }
    QStringList storedPasswords()
    {
        std::lock_guard lock(guard);
        QStringList accounts;
        for (const auto& [account, value] : vault)
            if (account.startsWith(QStringLiteral("password.")))
                accounts.append(account);
        return accounts;
    }
    bool loginLockFree() const { return lockFree(PlatformActions::loginLockPath(dir.path())); }

    // The record of a platform the student signed out of, and the record
    // as the stand-in keeps it once a sign-in ended without a connection.
    static Json signedOut(const char* id, const char* kind)
    {
        return Json{{"id", id}, {"source_platform", "WeBWorK"}, {"reader_kind", kind},
                    {"allowed_origin", "https://ww.example"}, {"state", "expired"},
                    {"credential_id", "old"}, {"retired_credential_ids", Json::array({"older"})}};
    }
    void expectAsBeforeTheSignIn(const Json& pressed)
    {
        // The attempt's earlier credential stays listed for retiring.
        Json after = record();
        Json before = pressed;
        EXPECT_EQ(stringValue(after, "last_error"), "cancelled");
        EXPECT_EQ(stringArrayValue(after, "retired_credential_ids"), QStringList({"older", "old"}));
        for (const char* key : {"last_error", "retired_credential_ids"}) {
            after.erase(key);
            before.erase(key);
        }
        EXPECT_EQ(after, before) << after.dump();
        EXPECT_FALSE(stored("NEW-1"));
        EXPECT_EQ(storedPasswords(), QStringList());
        EXPECT_TRUE(stored("old"));
        EXPECT_TRUE(stored("older"));
        EXPECT_TRUE(loginLockFree());
        EXPECT_FALSE(controllerUnderway());
    }
    static Json rememberedPassword(const char* id)
    {
        return Json{{"kind", "academic_password_v1"}, {"explicit_consent", true}, {"source_id", id},
                    {"login_origin", "https://ww.example"}, {"login_url", "https://ww.example/login"},
                    {"action_url", "https://ww.example/go"}, {"username", "s"}, {"password", "p"}};
    }
    std::function<bool()> controllerUnderway;

private:
    QString m_release;
    int m_holds = 0;
    std::unique_ptr<test::ScopedEnv> m_scenario;
};

TEST_F(StandInSignInTest, AClosedSignInEndsAsBeforeAndHoldsEverythingElseUntilTheEngineAnswered)
{
    struct Case {
        const char* held;
        Json pressed;
        // How the window's own reading and its replay end; no window
        // reading means the student closes the window before any page.
        std::optional<ReaderScript> window;
        ReaderScript replay;
    };
    Json dated = signedOut("g-1", "generic");
    dated["task_requirement_scope"] = "dated_requirement";
    dated["entry_url"] = "https://ww.example/course";
    const Case cases[] = {
        // The engine connects the sign-in when the window closes: its
        // answer comes first, the cancellation after it.
        {"connect_verified", signedOut("ww-1", "webwork"), readsPage("window", "S1"), readsPage("replayed", "S2")},
        {"connect_generic_public", dated, readsPage("window", "S1"), readsPage("replayed", "S2")},
        {"generic_snapshot_result", signedOut("g-2", "generic"), readsPage("window", "S1"),
         failsWith("page_not_verified")},
        // Connected; the remembered password is being recorded.
        {"save_login_metadata", signedOut("ww-1", "webwork"), readsPage("window", "S1"), readsPage("replayed", "S2")},
        // Nothing at work when the window closes: the cancellation itself
        // is the late answer.
        {"connection_failure", signedOut("ww-1", "webwork"), std::nullopt, readsPage("replayed", "S2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const QString id = stringValue(c.pressed, "id");
        startAfresh(c.pressed);
        holdEngineOn(c.held);
        auto controller = makeController();
        controllerUnderway = [&] { return controller->signInUnderway(); };
        openWindow(*controller, c.pressed, 1);
        EXPECT_EQ(stringValue(record(), "state"), "connecting");
        if (c.window) {
            readers[0]->pendingPassword = rememberedPassword(id.toUtf8().constData());
            scripts = {c.replay};
            readers[0]->finishLater(*c.window);
            waitFor([&] { return engineHeld(); }, "the engine at work on the sign-in");
            closeWindowByHand();
        } else {
            closeWindowByHand();
            waitFor([&] { return engineHeld(); }, "the engine at work on the cancellation");
        }
        // The engine is held: nothing here may wait for the global queue.
        EXPECT_FALSE(controller->loginWindowOpen());

        // Until the engine has answered, the sign-in is under way: another
        // sign-in, a disconnect and a check are refused, and say so.
        EXPECT_TRUE(controller->signInUnderway());
        EXPECT_FALSE(loginLockFree());
        const std::size_t sent = requests.size();
        messages.clear();
        controller->openExternalConnection(c.pressed, false);
        controller->disconnectExternalPlatform(c.pressed);
        bool checkRefused = false;
        controller->startBackgroundCheck(id, true, [&] { checkRefused = true; });
        QCoreApplication::processEvents();
        EXPECT_EQ(messages, QStringList({connection_texts::connectWhileSignInEnds(),
                                         connection_texts::disconnectWhileSignInEnds()}));
        EXPECT_TRUE(checkRefused);
        EXPECT_FALSE(controller->running());
        EXPECT_EQ(requests.size(), sent);
        EXPECT_EQ(windowsShown, 1);

        releaseEngine();
        settle([&] { return !controller->signInUnderway(); }, "the engine's answer to the cancellation");
        EXPECT_EQ(requests.back(), (Json{{"action", "connection_failure"},
                                         {"id", id.toStdString()},
                                         {"credential_id", "NEW-1"},
                                         {"reason", "cancelled"}}));
        EXPECT_EQ(actions().count("connection_failure"), 1);
        expectAsBeforeTheSignIn(c.pressed);
        EXPECT_EQ(agentRequests, 0);

        // "重新连接" now opens a window whose sign-in nothing of the first
        // one meets: it connects under its own credential.
        openWindow(*controller, c.pressed, 2);
        EXPECT_EQ(stringValue(record(), "state"), "connecting");
        EXPECT_EQ(stringValue(record(), "pending_credential_id"), "NEW-2");
        scripts = {readsPage("replayed", "S4")};
        readers.back()->finishLater(readsPage("window", "S3"));
        settle([&] { return windowClosed && !controller->signInUnderway(); }, "the second sign-in connected");
        settleIdle();
        const Json after = record();
        EXPECT_EQ(stringValue(after, "state"), "connected") << after.dump();
        EXPECT_EQ(stringValue(after, "credential_id"), "NEW-2");
        EXPECT_EQ(actions().count("connection_failure"), 1);
        EXPECT_TRUE(stored("NEW-2"));
        EXPECT_TRUE(loginLockFree());
    }
}

// A quit ends a sign-in that a window shows or that is on its way to one,
// before it returns: the engine hears "cancelled" for it, so the next start
// finds the platform as it was, not "connecting" with no window.
TEST_F(StandInSignInTest, AQuitEndsTheSignInBeforeItReturns)
{
    enum class At { WindowOpen, EngineConnecting, EngineBeginning };
    struct Case {
        const char* what;
        At at;
    };
    const Json pressed = signedOut("ww-1", "webwork");
    for (const Case& c : {Case{"window open", At::WindowOpen}, Case{"engine connecting", At::EngineConnecting},
                          Case{"engine beginning", At::EngineBeginning}}) {
        SCOPED_TRACE(c.what);
        startAfresh(pressed);
        holdEngineOn(c.at == At::EngineBeginning ? "begin_connection" : "connect_verified");
        auto controller = makeController();
        controllerUnderway = [&] { return controller->signInUnderway(); };
        if (c.at == At::EngineBeginning) {
            controller->openExternalConnection(pressed, false);
            waitFor([&] { return engineHeld(); }, "the engine beginning the sign-in");
        } else {
            openWindow(*controller, pressed, 1);
        }
        if (c.at == At::EngineConnecting) {
            scripts = {readsPage("replayed", "S2")};
            readers[0]->finishLater(readsPage("window", "S1"));
            waitFor([&] { return engineHeld(); }, "the engine connecting the sign-in");
        }

        // The held engine goes on only once the quit waits for it: the
        // timer can fire only inside the quit's own wait.
        QObject timers;
        bool releasedDuringQuit = false;
        QTimer::singleShot(0, &timers, [&] {
            releasedDuringQuit = true;
            releaseEngine();
        });
        // A quit that never ends fails here rather than hanging the suite.
        QTimer::singleShot(60000, &timers, [&] { clock.advance(std::chrono::minutes(1)); });
        controller->cancelSignInForQuit();
        EXPECT_TRUE(releasedDuringQuit);
        EXPECT_FALSE(controller->signInUnderway());
        EXPECT_FALSE(controller->loginWindowOpen());
        EXPECT_TRUE(messages.filter(QStringLiteral("cancelled")).isEmpty()) << "a message after the quit";
        EXPECT_EQ(windowsShown, c.at == At::EngineBeginning ? 0 : 1);
        EXPECT_EQ(requests.back(), (Json{{"action", "connection_failure"},
                                         {"id", "ww-1"},
                                         {"credential_id", "NEW-1"},
                                         {"reason", "cancelled"}}));
        settleIdle();
        expectAsBeforeTheSignIn(pressed);
    }
}

// An engine step of a sign-in that never answers (the stand-in holds it
// until the test is nearly done) keeps the login lock for a limited time
// only: then "重新连接" opens a new window. What the let-go sign-in's engine
// answers after that is its own: no window opens for it, the newer
// sign-in keeps its lock and its words, and it connects under its own
// credential.
TEST_F(StandInSignInTest, AnUnansweredSignInLetsGoOfTheLockAtItsLimit)
{
    using namespace std::chrono_literals;
    const Json pressed = signedOut("ww-1", "webwork");
    for (const char* held : {"begin_connection", "connect_verified"}) {
        SCOPED_TRACE(held);
        const bool beginning = held == std::string("begin_connection");
        startAfresh(pressed);
        const QString first = holdEngineOn(held);
        auto controller = makeController();
        controllerUnderway = [&] { return controller->signInUnderway(); };
        if (beginning) {
            controller->openExternalConnection(pressed, false);
        } else {
            openWindow(*controller, pressed, 1);
            readPageInWindow();
        }
        waitFor([&] { return engineHeld(); }, "the engine at work on the sign-in");
        if (!beginning)
            closeWindowByHand();
        const int shown = windowsShown;

        // Short of the limit the sign-in holds the lock, and says why.
        clock.advance(59s);
        QCoreApplication::processEvents();
        EXPECT_TRUE(controller->signInUnderway());
        EXPECT_FALSE(loginLockFree());
        messages.clear();
        controller->openExternalConnection(pressed, false);
        EXPECT_EQ(messages, QStringList({beginning ? connection_texts::connectWhileSignInStarts()
                                                   : connection_texts::connectWhileSignInEnds()}));

        // At the limit the lock goes, and a newer sign-in opens its window.
        clock.advance(1s);
        EXPECT_FALSE(controller->signInUnderway());
        EXPECT_TRUE(loginLockFree());
        holdEngineOn("none");
        controller->openExternalConnection(pressed, false);
        ASSERT_TRUE(waitFor([&] { return windowsShown == shown + 1 && readers.back()->started; }, "the newer window"));
        const QString newer = stringValue(readerOptions.back().connection, "credential_id");
        EXPECT_EQ(newer, "NEW-2");

        // The let-go sign-in's engine answers; its cancellation follows.
        messages.clear();
        releaseEngine(first);
        settle([&] { return cancellations("NEW-1") == 1; }, "the let-go sign-in's cancellation");
        EXPECT_EQ(windowsShown, shown + 1);
        EXPECT_TRUE(controller->loginWindowOpen());
        EXPECT_TRUE(controller->signInUnderway());
        EXPECT_FALSE(loginLockFree());
        EXPECT_EQ(messages, QStringList()) << "the let-go sign-in spoke over the newer one";
        if (!beginning) {
            // Its late "connected" was refused: the record is the newer sign-in's.
            EXPECT_EQ(stringValue(record(), "state"), "connecting");
            EXPECT_EQ(stringValue(record(), "pending_credential_id"), "NEW-2");
        }

        readPageInWindow();
        settle([&] { return windowClosed && !controller->signInUnderway(); }, "the newer sign-in connected");
        const Json after = record();
        EXPECT_EQ(stringValue(after, "state"), "connected") << after.dump();
        EXPECT_EQ(stringValue(after, "credential_id"), "NEW-2");
        EXPECT_TRUE(stored("NEW-2"));
        EXPECT_FALSE(stored("NEW-1"));
        EXPECT_EQ(cancellations("NEW-1"), 1);
        EXPECT_EQ(cancellations("NEW-2"), 0);
        EXPECT_TRUE(loginLockFree());
    }
}

// A quit while the engine is still at a sign-in's step waits for it a few
// seconds on the clock, and the program then ends with the step still
// running. The next start ends that sign-in as a closed window would,
// whether the step answers before that start (even connecting the
// platform) or after it: the platform is as before the sign-in, not
// "connecting", and a late step changes nothing.
TEST_F(StandInSignInTest, TheNextStartEndsTheSignInAQuitLeftToTheEngine)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* held;
        bool answersBeforeTheNextStart;
    };
    const Json pressed = signedOut("ww-1", "webwork");
    for (const Case& c : {Case{"begin_connection", true}, Case{"begin_connection", false},
                          Case{"connect_verified", true}, Case{"connect_verified", false}}) {
        SCOPED_TRACE(std::string(c.held) + (c.answersBeforeTheNextStart ? ", answered before" : ", answered after"));
        const bool beginning = c.held == std::string("begin_connection");
        startAfresh(pressed);
        const QString release = holdEngineOn(c.held);
        auto quitting = makeController();
        if (beginning) {
            quitting->openExternalConnection(pressed, false);
        } else {
            openWindow(*quitting, pressed, 1);
            readPageInWindow();
        }
        waitFor([&] { return engineHeld(); }, "the engine at work on the sign-in");

        // The quit waits five seconds on the clock, not more.
        const QDateTime quitAt = clock.now();
        {
            QObject timers;
            QTimer::singleShot(0, &timers, [&] {
                clock.advance(4s);
                QTimer::singleShot(0, &timers, [&] { clock.advance(1s); });
            });
            // A quit that waits longer fails below rather than hanging the suite.
            QTimer::singleShot(30000, &timers, [&] { clock.advance(1min); });
            messages.clear();
            quitting->cancelSignInForQuit();
        }
        EXPECT_EQ(clock.now(), quitAt.addSecs(5)) << "the quit waited past its limit";
        EXPECT_FALSE(quitting->loginWindowOpen());
        EXPECT_EQ(messages, QStringList());
        // The program ends; the engine's step runs on.
        quitting.reset();
        EXPECT_TRUE(engineHeld());
        EXPECT_EQ(cancellations("NEW-1"), 0);
        if (c.answersBeforeTheNextStart) {
            releaseEngine(release);
            settleIdle();
            EXPECT_EQ(stringValue(record(), "state"), beginning ? "connecting" : "connected");
        }

        auto next = makeController();
        controllerUnderway = [&] { return next->signInUnderway(); };
        next->endSignInLeftBehind();
        waitFor([&] { return !next->signInUnderway(); }, "the left sign-in ended");
        if (!c.answersBeforeTheNextStart) {
            releaseEngine(release);
            settleIdle();
        }
        EXPECT_EQ(windowsShown, beginning ? 0 : 1);
        EXPECT_EQ(cancellations("NEW-1"), 1);
        EXPECT_EQ(requests.back(), (Json{{"action", "connection_failure"},
                                         {"id", "ww-1"},
                                         {"credential_id", "NEW-1"},
                                         {"reason", "cancelled"}}));
        const Json after = record();
        EXPECT_EQ(stringValue(after, "state"), "expired") << after.dump();
        EXPECT_EQ(stringValue(after, "credential_id"), "old");
        EXPECT_FALSE(after.contains("pending_credential_id")) << after.dump();
        EXPECT_FALSE(stored("NEW-1"));
        EXPECT_TRUE(stored("old"));
        EXPECT_TRUE(stored("older"));
        EXPECT_TRUE(loginLockFree());
        // A third start finds nothing left to end.
        const std::size_t sent = requests.size();
        auto third = makeController();
        third->endSignInLeftBehind();
        EXPECT_FALSE(third->signInUnderway());
        EXPECT_EQ(requests.size(), sent);
    }
}

} // namespace
