// A sign-in the student closed while the engine was still working on it:
// the engine's late answer neither connects the platform nor saves a
// password, and the sign-in stays under way (its lock held) until the
// engine has answered it and its cancellation, so no newer sign-in meets
// them. The engine's answers are held and released by the test, so the
// order is forced.
#include "connection_controller_fixture.h"

#include "external/connection_controller_texts.h"

using namespace fw;
using namespace fw::testing;

namespace {

// The registry as an engine keeps it for one connection: a begun sign-in
// is "connecting" under its new credential; a connection names its
// credential; a failure of the pending sign-in puts the record back as it
// was; a cancellation that arrives after the engine connected that very
// sign-in undoes the connection.
void applyEngineAction(Json& record, const Json& request)
{
    const std::string action = stdStringValue(request, "action");
    const std::string credential = stdStringValue(request, "credential_id");
    if (action == "begin_connection") {
        if (stdStringValue(record, "state") != "connecting")
            record["state_before_connection"] = stdStringValue(record, "state");
        record["state"] = "connecting";
        record["pending_credential_id"] = credential;
    } else if (action == "connect_verified" || action == "connect_generic_public"
               || action == "generic_snapshot_result") {
        Json before = record;
        before.erase("undo");
        record["undo"] = before;
        record["state"] = action == "generic_snapshot_result" ? "pending_verification" : "connected";
        record["credential_id"] = credential;
        record.erase("pending_credential_id");
    } else if (action == "connection_failure") {
        if (stdStringValue(request, "reason") == "cancelled" && stdStringValue(record, "credential_id") == credential
            && record.contains("undo")) {
            const Json undo = record["undo"];
            record = undo;
        }
        record["last_error"] = stdStringValue(request, "reason");
        if (stdStringValue(record, "state") == "connecting" && stdStringValue(record, "pending_credential_id") == credential) {
            record["state"] = stdStringValue(record, "state_before_connection");
            record.erase("pending_credential_id");
            record.erase("state_before_connection");
        }
    } else if (action == "save_login_metadata") {
        record["password_credential_id"] = stdStringValue(request, "password_credential_id");
    }
}

class LateAnswerTest : public ConnectionControllerFixture {
protected:
    LateAnswerTest()
    {
        engineEffect = [this](const Json& request) {
            Json connection = record();
            applyEngineAction(connection, request);
            writeRegistry({connection});
        };
        vault["old"] = Json{{"cookies", "OLD"}};
        vault["older"] = Json{{"cookies", "OLDER"}};
    }
    Json record() const { return registry()["connections"][0]; }
    static Json signedOutRecord(const char* id, const char* kind)
    {
        return Json{{"id", id}, {"source_platform", "WeBWorK"}, {"reader_kind", kind},
                    {"allowed_origin", "https://ww.example"}, {"state", "expired"},
                    {"credential_id", "old"}, {"retired_credential_ids", Json::array({"older"})}};
    }
    static Json consentedPassword(const char* id)
    {
        return Json{{"kind", "academic_password_v1"}, {"explicit_consent", true}, {"source_id", id},
                    {"login_origin", "https://ww.example"}, {"login_url", "https://ww.example/login"},
                    {"action_url", "https://ww.example/go"}, {"username", "s"}, {"password", "p"}};
    }
    // Presses connect and waits for the window's browser to start.
    void openWindow(external::ExternalConnectionController& controller, const Json& pressed, int shown)
    {
        controller.openExternalConnection(pressed, false);
        settle([&] { return windowsShown == shown && readers.size() == std::size_t(2 * shown - 1)
                            && readers.back()->started; },
               "window opened");
    }
    QStringList passwordItems()
    {
        std::lock_guard lock(guard);
        QStringList accounts;
        for (const auto& [account, value] : vault)
            if (account.startsWith("password."))
                accounts.append(account);
        return accounts;
    }
    bool stored(const QString& account)
    {
        std::lock_guard lock(guard);
        return vault.count(account) > 0;
    }
    QString loginLock() const { return PlatformActions::loginLockPath(dir.path()); }
};

TEST_F(LateAnswerTest, ClosingWhileTheEngineConnectsLeavesTheSignInCancelled)
{
    struct Case {
        const char* held;
        Json pressed;
        // How the replay of the window's session ends.
        ReaderScript replay;
    };
    Json dated = signedOutRecord("g-1", "generic");
    dated["task_requirement_scope"] = "dated_requirement";
    dated["entry_url"] = "https://ww.example/course";
    const Case cases[] = {
        {"connect_verified", signedOutRecord("ww-1", "webwork"), readsPage("replayed", "S2")},
        {"connect_generic_public", dated, readsPage("replayed", "S2")},
        // A generic reader whose replay fails hands the window's reading over.
        {"generic_snapshot_result", signedOutRecord("g-2", "generic"), failsWith("page_not_verified")},
        // Connected, and the remembered password is being recorded.
        {"save_login_metadata", signedOutRecord("ww-1", "webwork"), readsPage("replayed", "S2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        requests.clear();
        readers.clear();
        windowsShown = 0;
        agentRequests = 0;
        writeRegistry({c.pressed});
        heldActions = {c.held};
        auto controller = makeController();
        openWindow(*controller, c.pressed, 1);
        readers[0]->pendingPassword = consentedPassword(stringValue(c.pressed, "id").toUtf8().constData());
        scripts = {c.replay};
        readers[0]->finishLater(readsPage("window", "S1"));
        settle([&] { return holding(c.held); }, "the engine at work on the sign-in");

        // "正在连接…" shows; the student closes the window. The sign-in is
        // still under way until the engine has answered it all.
        closeWindowByHand();
        settle([&] { return !controller->loginWindowOpen(); }, "window closed");
        EXPECT_FALSE(lockFree(loginLock()));
        EXPECT_TRUE(controller->signInUnderway());
        releaseHeld(c.held);
        settle([&] { return !controller->signInUnderway(); }, "cancellation answered");
        EXPECT_TRUE(lockFree(loginLock()));
        settleIdle();

        // The engine's last word on the sign-in is the cancellation.
        EXPECT_EQ(actions().count("connection_failure"), 1);
        EXPECT_EQ(requests.back(), (Json{{"action", "connection_failure"},
                                         {"id", stdStringValue(c.pressed, "id")},
                                         {"credential_id", "NEW-1"},
                                         {"reason", "cancelled"}}));
        EXPECT_EQ(actions().contains("save_login_metadata"), c.held == std::string("save_login_metadata"));
        const Json after = record();
        EXPECT_EQ(stringValue(after, "state"), "expired") << after.dump();
        EXPECT_EQ(stringValue(after, "credential_id"), "old");
        EXPECT_EQ(stringValue(after, "last_error"), "cancelled");
        EXPECT_FALSE(after.contains("password_credential_id")) << after.dump();
        // Nothing the attempt saved is left; the earlier sign-in is untouched.
        EXPECT_FALSE(stored("NEW-1"));
        EXPECT_EQ(passwordItems(), QStringList());
        EXPECT_TRUE(stored("old"));
        EXPECT_TRUE(stored("older"));
        EXPECT_EQ(agentRequests, 0);
        EXPECT_EQ(windowsShown, 1);
    }
}

// "重新连接" pressed while the engine still connects a closed sign-in waits
// for it: the closed sign-in's late answer and cancellation never meet a
// newer window.
TEST_F(LateAnswerTest, ANewSignInWaitsForTheClosedOnesLateAnswers)
{
    const Json pressed = signedOutRecord("ww-1", "webwork");
    writeRegistry({pressed});
    heldActions = {"connect_verified"};
    auto controller = makeController();
    openWindow(*controller, pressed, 1);
    scripts = {readsPage("replayed", "S2")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return holding("connect_verified"); }, "the engine at work on the first sign-in");
    closeWindowByHand();
    settle([&] { return !controller->loginWindowOpen(); }, "first window closed");

    messages.clear();
    controller->openExternalConnection(pressed, false);
    settleIdle();
    EXPECT_EQ(messages, QStringList({connection_texts::connectWhileSignInEnds()}));
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(actions().count("begin_connection"), 1);

    releaseHeld("connect_verified");
    settle([&] { return !controller->signInUnderway(); }, "the first sign-in's cancellation answered");
    EXPECT_EQ(actions().count("connection_failure"), 1);
    EXPECT_TRUE(lockFree(loginLock()));
    EXPECT_EQ(stringValue(record(), "state"), "expired") << record().dump();

    // Now "重新连接" opens the second window, whose sign-in connects under
    // its own credential with nothing of the first one in its way.
    openWindow(*controller, pressed, 2);
    EXPECT_EQ(stringValue(record(), "state"), "connecting");
    EXPECT_EQ(stringValue(record(), "pending_credential_id"), "NEW-2");
    scripts = {readsPage("replayed", "S4")};
    readers[2]->finishLater(readsPage("window", "S3"));
    settle([&] { return windowClosed; }, "second sign-in connected");
    settleIdle();
    const Json after = record();
    EXPECT_EQ(stringValue(after, "state"), "connected") << after.dump();
    EXPECT_EQ(stringValue(after, "credential_id"), "NEW-2");
    EXPECT_EQ(actions().count("connection_failure"), 1);
    EXPECT_TRUE(stored("NEW-2"));
    EXPECT_FALSE(stored("NEW-1"));
    EXPECT_FALSE(stored("old"));
    EXPECT_TRUE(lockFree(loginLock()));
    EXPECT_EQ(agentRequests, 1);
}

} // namespace
