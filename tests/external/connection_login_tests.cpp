// Signing in through the login window: the window's session is saved,
// read back and replayed before the engine hears of it; success retires the
// older sign-ins (never the new one, none when fresh); a closed window
// reports the cancellation and removes what the attempt saved; a
// remembered password leaves exactly one password item.
#include "connection_controller_fixture.h"

#include "external/connection_controller_texts.h"

using namespace fw;
using namespace fw::testing;

namespace {

class ConnectionLoginTest : public ConnectionControllerFixture {
protected:
    Json webwork() const
    {
        return Json{{"id", "ww-1"}, {"source_platform", "WeBWorK"}, {"reader_kind", "webwork"},
                    {"credential_id", "old"}, {"retired_credential_ids", Json::array({"older", "", "NEW-1"})}};
    }
    // Presses connect and waits for the window.
    void openWindow(external::ExternalConnectionController& controller, const Json& record, bool fresh)
    {
        controller.openExternalConnection(record, fresh);
        settle([&] { return windowsShown == 1 && !readers.empty() && readers[0]->started; }, "window opened");
    }
    QString loginLock() const { return PlatformActions::loginLockPath(dir.path()); }
};

TEST_F(ConnectionLoginTest, SignInIsReplayedThenConfirmedAndRetiresOnlyOlderSignIns)
{
    struct Case {
        bool fresh;
        QStringList deleted;
    };
    for (const Case& c : {Case{false, {"delete older", "delete old"}}, Case{true, {}}}) {
        SCOPED_TRACE(c.fresh ? "fresh" : "reconnect");
        requests.clear();
        readers.clear();
        startSessions.clear();
        startURLs.clear();
        readerOptions.clear();
        windowsShown = 0;
        vaultLog.clear();
        vault.clear();
        auto controller = makeController();
        openWindow(*controller, webwork(), c.fresh);
        EXPECT_TRUE(readerOptions[0].interactive);
        EXPECT_EQ(readerOptions[0].freshLogin, c.fresh);
        EXPECT_EQ(stringValue(readers[0]->connection(), "credential_id"), "NEW-1");
        EXPECT_FALSE(lockFree(loginLock()));
        EXPECT_TRUE(controller->loginWindowOpen());
        // Background checks keep away while the window is open.
        bool refused = false;
        controller->startBackgroundCheck(std::nullopt, true, [&] { refused = true; });
        EXPECT_TRUE(refused);

        // The student confirms the page; the replay reads it too.
        scripts = {readsPage("replayed", "S2")};
        readers[0]->finishLater(ReaderScript{Json{{"page", "window"}}, {}, {true, Json{{"cookies", "S1"}}}});
        settle([&] { return windowClosed; }, "window closed after success");
        ASSERT_EQ(readers.size(), 2u);
        EXPECT_FALSE(readerOptions[1].interactive);
        EXPECT_EQ(startSessions[1], (Json{{"cookies", "S1"}}));
        EXPECT_EQ(actions(), QStringList({"begin_connection", "connect_verified"}));
        EXPECT_EQ(request("connect_verified"), (Json{{"action", "connect_verified"},
                                                     {"id", "ww-1"},
                                                     {"credential_id", "NEW-1"},
                                                     {"observation", {{"page", "replayed"}}},
                                                     {"confirmed_student_account", true},
                                                     {"confirmed_read_only_source", false}}));
        settleIdle();
        QStringList deletions = vaultLog.filter(QRegularExpression("^delete"));
        EXPECT_EQ(deletions, c.deleted);
        EXPECT_EQ(vault.at("NEW-1"), (Json{{"cookies", "S2"}}));
        EXPECT_EQ(agentRequests, 1);
        EXPECT_TRUE(lockFree(loginLock()));
        EXPECT_FALSE(controller->loginWindowOpen());
        EXPECT_FALSE(actions().contains("connection_failure"));
        agentRequests = 0;
    }
}

// Each sign-in's browser goes with its window: after ten windows opened
// and closed by the student no browser of theirs is left, while the
// controller lives on.
TEST_F(ConnectionLoginTest, ClosedSignInWindowsLeaveNoBrowserBehind)
{
    auto controller = makeController();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        controller->openExternalConnection(webwork(), false);
        settle([&] { return windowsShown == round + 1 && readers.size() == std::size_t(round + 1)
                            && readers.back()->started; },
               "window opened");
        EXPECT_EQ(*liveReaders, 1);
        closeWindowByHand();
        settle([&] { return !controller->loginWindowOpen() && lockFree(loginLock()); }, "window closed");
        settleIdle();
        EXPECT_EQ(*liveReaders, 0) << "the closed window's browser is still alive";
    }
    EXPECT_EQ(actions().count("connection_failure"), 10);
}

TEST_F(ConnectionLoginTest, FailedReplayKeepsTheWindowAndClosingReportsCancelled)
{
    auto controller = makeController();
    openWindow(*controller, webwork(), false);
    scripts = {failsWith("authentication_required")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return readers.size() == 2 && readers[0]->message == connection_texts::replayNeedsSignIn(); },
           "replay failure shown");
    // Nothing reached the engine; the saved item of a dedicated reader goes.
    EXPECT_EQ(actions(), QStringList({"begin_connection"}));
    EXPECT_TRUE(readers[0]->events.contains("session_replay_failed"));
    EXPECT_FALSE(readers[0]->finished);
    settle([&] { return *liveReaders == 1; }, "the failed replay's browser to go, the window's to stay");
    settle([&] { return !vault.count("NEW-1"); }, "attempt's item removed");
    EXPECT_FALSE(lockFree(loginLock()));

    closeWindowByHand();
    settle([&] { return actions().contains("connection_failure"); }, "cancel reported");
    EXPECT_EQ(request("connection_failure"),
              (Json{{"action", "connection_failure"}, {"id", "ww-1"}, {"credential_id", "NEW-1"}, {"reason", "cancelled"}}));
    EXPECT_TRUE(readers[0]->stopped);
    EXPECT_TRUE(vaultLog.contains("delete NEW-1"));
    EXPECT_FALSE(vaultLog.contains("delete old"));
    EXPECT_TRUE(lockFree(loginLock()));
    EXPECT_FALSE(controller->loginWindowOpen());
}

TEST_F(ConnectionLoginTest, KeychainAndExportFailuresLeaveTheWindowOpenToTryAgain)
{
    auto controller = makeController();
    openWindow(*controller, webwork(), false);
    // No verified session to export.
    readers[0]->finishLater(ReaderScript{Json{{"page", "window"}}, {}, {false, std::nullopt}});
    settle([&] { return readers[0]->message == connection_texts::notExportable(); }, "refusal shown");
    EXPECT_TRUE(readers[0]->events.contains("session_not_exportable"));
    EXPECT_FALSE(readers[0]->finished);

    // The keychain refuses the save: said in the window and to the store.
    failingSaves = {"NEW-1"};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return readers[0]->message == connection_texts::keychainSaveFailed(); }, "keychain failure shown");
    EXPECT_TRUE(messages.contains(connection_texts::keychainSaveFailed()));
    EXPECT_EQ(readers.size(), 1u);

    // The completion fires again after a refusal: each starts its own export.
    failingSaves.clear();
    scripts = {readsPage("replayed", "S2")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return windowClosed; }, "connected on the third try");
    EXPECT_EQ(actions(), QStringList({"begin_connection", "connect_verified"}));
}

TEST_F(ConnectionLoginTest, GenericReplayFailureEndsByScope)
{
    // A dated requirement reader reports the replay's code; another
    // generic reader hands the window's own reading to the engine.
    Json dated{{"id", "g-1"}, {"source_platform", "Mathmatize"}, {"reader_kind", "generic"},
               {"task_requirement_scope", "dated_requirement"}, {"entry_url", "https://mm.example/course"}};
    {
        auto controller = makeController();
        openWindow(*controller, dated, true);
        EXPECT_EQ(startSessions[0], (Json{{"url", "https://mm.example/course"}, {"cookies", Json::array()}}));
        scripts = {failsWith("page_not_verified")};
        readers[0]->finishLater(readsPage("window", "S1"));
        settle([&] { return actions().contains("connection_failure"); }, "dated failure reported");
        EXPECT_EQ(stringValue(request("connection_failure"), "reason"), "page_not_verified");
        EXPECT_FALSE(windowClosed);
        closeWindowByHand();
        settleIdle();
    }
    requests.clear();
    readers.clear();
        startSessions.clear();
        startURLs.clear();
    windowsShown = 0;
    Json other = dated;
    other.erase("task_requirement_scope");
    auto controller = makeController();
    openWindow(*controller, other, true);
    scripts = {failsWith("page_not_verified")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return windowClosed; }, "snapshot accepted");
    EXPECT_EQ(actions(), QStringList({"begin_connection", "generic_snapshot_result"}));
    EXPECT_EQ(request("generic_snapshot_result")["observation"], (Json{{"page", "window"}}));
    EXPECT_EQ(request("generic_snapshot_result")["retain_pending_session"], true);
    // A generic reader keeps the saved session for the engine's pending state.
    EXPECT_TRUE(vault.count("NEW-1"));
}

TEST_F(ConnectionLoginTest, RememberedPasswordLeavesExactlyOnePasswordItem)
{
    struct Case {
        const char* name;
        QStringList failing;
        bool newKept;
    };
    const Json password{{"kind", "academic_password_v1"},
                        {"explicit_consent", true},
                        {"source_id", "ww-1"},
                        {"login_origin", "https://ww.example"},
                        {"login_url", "https://ww.example/login"},
                        {"action_url", "https://ww.example/login/submit"},
                        {"username", "student"},
                        {"password", "secret"}};
    for (const Case& c : {Case{"engine accepts", {}, true}, Case{"engine refuses", {"save_login_metadata"}, false}}) {
        SCOPED_TRACE(c.name);
        requests.clear();
        readers.clear();
        startSessions.clear();
        startURLs.clear();
        windowsShown = 0;
        vault.clear();
        vault["password.OLD"] = password;
        failingActions = c.failing;
        Json record = webwork();
        record["allowed_origin"] = "https://ww.example";
        record["password_credential_id"] = "password.OLD";
        auto controller = makeController();
        openWindow(*controller, record, false);
        readers[0]->pendingPassword = password;
        scripts = {readsPage("replayed", "S2")};
        readers[0]->finishLater(readsPage("window", "S1"));
        settle([&] { return windowClosed; }, "window closed");
        settleIdle();
        QStringList passwords;
        for (const auto& [account, value] : vault)
            if (account.startsWith("password."))
                passwords.append(account);
        ASSERT_EQ(passwords.size(), 1) << passwords.join(' ').toStdString();
        const Json& metadata = request("save_login_metadata");
        EXPECT_EQ(stringValue(metadata, "login_url"), "https://ww.example/login");
        EXPECT_EQ(metadata["explicit_consent"], true);
        EXPECT_FALSE(metadata.contains("password"));
        const QString newAccount = stringValue(metadata, "password_credential_id");
        EXPECT_TRUE(newAccount.startsWith("password."));
        EXPECT_EQ(newAccount.size(), 45);
        EXPECT_EQ(passwords.front(), c.newKept ? newAccount : QStringLiteral("password.OLD"));
    }
}

TEST_F(ConnectionLoginTest, PasswordWithoutConsentOrUnstorableNeverReachesTheEngine)
{
    Json record = webwork();
    record["allowed_origin"] = "https://ww.example";
    const Json consented{{"kind", "academic_password_v1"}, {"explicit_consent", true}, {"source_id", "ww-1"},
                         {"login_origin", "https://ww.example"}, {"login_url", "https://ww.example/login"},
                         {"action_url", "https://ww.example/go"}, {"username", "s"}, {"password", "p"}};
    Json withoutConsent = consented;
    withoutConsent["explicit_consent"] = "true";
    struct Case {
        const char* name;
        Json pending;
        QStringList failingSaves;
        bool saysNotRemembered;
    };
    for (const Case& c : {Case{"no consent", withoutConsent, {}, false}, Case{"keychain refuses", consented, {"password.*"}, true}}) {
        SCOPED_TRACE(c.name);
        requests.clear();
        readers.clear();
        startSessions.clear();
        startURLs.clear();
        messages.clear();
        windowsShown = 0;
        failingSaves = c.failingSaves;
        auto controller = makeController();
        openWindow(*controller, record, false);
        readers[0]->pendingPassword = c.pending;
        scripts = {readsPage("replayed", "S2")};
        readers[0]->finishLater(readsPage("window", "S1"));
        settle([&] { return windowClosed; }, "connected");
        EXPECT_FALSE(actions().contains("save_login_metadata"));
        EXPECT_EQ(messages.contains(connection_texts::passwordNotRemembered()), c.saysNotRemembered);
        settleIdle();
        for (const auto& [account, value] : vault)
            EXPECT_FALSE(account.startsWith("password.")) << account.toStdString();
    }
}

TEST_F(ConnectionLoginTest, SecondWindowIsRefusedByTheLoginLock)
{
    const std::optional<int> held = tryExclusiveFileLock(loginLock());
    ASSERT_TRUE(held);
    auto controller = makeController();
    controller->openExternalConnection(webwork(), false);
    settle([&] { return !messages.isEmpty(); }, "refusal");
    EXPECT_EQ(messages, QStringList({connection_texts::profileInUse()}));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(windowsShown, 0);
    releaseFileLock(*held);
}

TEST_F(ConnectionLoginTest, RefusedBeginOpensNoWindowAndFreesTheLock)
{
    failingActions = {"begin_connection"};
    auto controller = makeController();
    controller->openExternalConnection(webwork(), false);
    settle([&] { return messages.contains("reply begin_connection"); }, "engine's refusal shown");
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(lockFree(loginLock()));
}

} // namespace
