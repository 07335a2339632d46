// Background checks: which connections are due, how they group by platform
// account, the one keychain read per group, the shared store of a group,
// the check lock across processes, usage counted once per run, and the
// read-only branches. Also the attempts that run without a window.
#include "connection_controller_fixture.h"

#include "external/connection_controller_texts.h"

using namespace fw;
using namespace fw::testing;
using namespace std::chrono_literals;

namespace {

// Builds one registry record. Whatever the platform, it is automatic and uses the webwork reader,
// so tests that need something else overwrite those fields afterwards. Without nextCheck the
// next_check_at key is left out altogether, which is the case of a connection with no scheduled
// time.
Json connection(const char* id, const char* platform, const char* credential, const char* state,
                std::optional<const char*> nextCheck = std::nullopt)
{
    Json record{{"id", id}, {"source_platform", platform}, {"credential_id", credential}, {"state", state},
                {"automatic_connection", true}, {"reader_kind", "webwork"}};
    if (nextCheck)
        record["next_check_at"] = *nextCheck;
    return record;
}

// Adds an engine with a memory to the fixture: a successful check is written back to the registry
// file, so later steps of the same run read the changed state. A test that needs another effect
// replaces engineEffect, and loses this one.
class ConnectionChecksTest : public ConnectionControllerFixture {
protected:
    ConnectionChecksTest()
    {
        // The engine marks every checked connection connected.
        engineEffect = [this](const Json& request) {
            // Other actions, such as connection_failure, leave the registry as it was.
            if (stringValue(request, "action") != u"check_result")
                return;
            // The whole file is read, changed and rewritten. The fixture runs this before it posts
            // the engine's answer, so the new state is on disk when the controller hears of the
            // check.
            Json current = registry();
            for (Json& record : current["connections"])
                if (record["id"] == request["id"])
                    record["state"] = "connected";
            writeRegistry(current["connections"].get<JsonList>());
        };
    }
    // Ids in the order the engine got them, with repeats kept: three results for one connection
    // give the same id three times.
    QStringList checkedIDs() const
    {
        QStringList ids;
        for (const Json& request : requests)
            if (stringValue(request, "action") == u"check_result")
                ids.append(stringValue(request, "id"));
        return ids;
    }
    // Runs one check to its end and verifies what must hold after any run that was allowed to
    // start: the controller is idle and the check lock can be taken again. It cannot serve a test
    // that holds the lock itself, because the last expectation would fail.
    void runCheck(external::ExternalConnectionController& controller, std::optional<QString> id, bool userRequested)
    {
        bool done = false;
        controller.startBackgroundCheck(id, userRequested, [&] { done = true; });
        settle([&] { return done; }, "check run ended");
        EXPECT_FALSE(controller.running());
        EXPECT_TRUE(lockFree(PlatformActions::checkLockPath(dir.path())));
    }
};

// On the timer "a" (no time set), "b" (error) and "f" (time passed) are due. "c" has a later time,
// "d" is expired and "e" has no credential. "f" is checked before "b", though it stands later in
// the registry, because it shares acct-1 with "a".
TEST_F(ConnectionChecksTest, DueSelectionAndGroupsByPlatformAccount)
{
    // Clock: 2026-09-14 09:00 UTC.
    writeRegistry({connection("a", "Gradescope", "acct-1", "connected"),
                   connection("b", "WeBWorK", "acct-2", "error"),
                   connection("c", "Gradescope", "acct-1", "connected", "2026-09-20T00:00:00Z"),
                   connection("d", "Gradescope", "acct-1", "expired"),
                   connection("e", "WeBWorK", "", "connected"),
                   connection("f", "Gradescope", "acct-1", "connected", "2026-09-01T00:00:00Z")});
    // Both accounts have a saved session, so no group ends early for want of one.
    vault["acct-1"] = Json{{"cookies", "one"}};
    vault["acct-2"] = Json{{"cookies", "two"}};
    struct Case {
        std::optional<QString> id;
        bool userRequested;
        QStringList checked;
        QStringList keychainReads;
    };
    const std::vector<Case> cases{
        // Timer: due ones only, the account of "a" first as one group.
        {std::nullopt, true, {"a", "f", "b"}, {"read acct-1", "read acct-2"}},
        // One connection asked for: every automatic connection of its account,
        // due or not, expired included; the keychain may ask the student.
        {QStringLiteral("a"), true, {"a", "c", "d", "f"}, {"read! acct-1"}},
        // Asked for without interaction.
        {QStringLiteral("b"), false, {"b"}, {"read acct-2"}},
    };
    // The fixture's records outlive a case while the expectations below index from 0, so they are
    // emptied each time. startSessions and startURLs have to be cleared together: a FakeReader
    // takes its slot number from the size of the first and writes to both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.value_or("timer").toStdString());
        requests.clear();
        readers.clear();
        startSessions.clear();
        startURLs.clear();
        readerOptions.clear();
        vaultLog.clear();
        usageRecords = 0;
        // Six scripts are more than the four reads of the largest case. A reader that finds no
        // script would wait and the run would not end; the leftovers are dropped after the run.
        for (int i = 0; i < 6; ++i)
            scripts.push_back(readsPage("grades", "refreshed"));
        auto controller = makeController();
        runCheck(*controller, c.id, c.userRequested);
        scripts.clear();
        EXPECT_EQ(checkedIDs(), c.checked);
        // The pattern keeps both "read" and "read!" and drops the "save" entries. One entry per
        // account shows that the keychain was asked once for the group, not once for each
        // connection.
        EXPECT_EQ(vaultLog.filter(QRegularExpression("^read")), c.keychainReads);
        // The timer case covers two accounts and still counts as one use.
        EXPECT_EQ(usageRecords, 1);
        // A group shares one store; only its first read gets the saved session.
        ASSERT_EQ(readers.size(), static_cast<std::size_t>(c.checked.size()));
        EXPECT_TRUE(startSessions[0].has_value());
        // In the timer case the first two readers are "a" and "f", both of acct-1, and "b" comes
        // third. The case of "b" alone has one reader and nothing to compare.
        if (readers.size() >= 2) {
            EXPECT_EQ(readerOptions[0].sharedStore, readerOptions[1].sharedStore);
            // The second reader gets no session of its own, since the store it shares already
            // holds what the first one left there.
            EXPECT_FALSE(startSessions[1].has_value());
        }
        EXPECT_EQ(startURLs[0], std::nullopt) << "no source_url";
        // The flag follows from an id being given, not from userRequested: it is true for "b" as
        // well, which was asked for without interaction.
        EXPECT_EQ(request("check_result")["explicit_recovery"], c.id.has_value());
        // Restore the states the engine changed.
        writeRegistry({connection("a", "Gradescope", "acct-1", "connected"),
                       connection("b", "WeBWorK", "acct-2", "error"),
                       connection("c", "Gradescope", "acct-1", "connected", "2026-09-20T00:00:00Z"),
                       connection("d", "Gradescope", "acct-1", "expired"),
                       connection("e", "WeBWorK", "", "connected"),
                       connection("f", "Gradescope", "acct-1", "connected", "2026-09-01T00:00:00Z")});
    }
}

TEST_F(ConnectionChecksTest, FailuresWithinAGroupAndTheRunsOutcome)
{
    // Three accounts give three groups in registry order, each meant to end in a different way.
    writeRegistry({connection("a", "WeBWorK", "acct-1", "connected"), connection("b", "WeBWorK", "acct-1", "connected"),
                   connection("c", "WeBWorK", "acct-2", "connected"), connection("d", "WeBWorK", "acct-3", "connected")});
    // An empty object still counts as a saved session, because the fake keychain throws only for a
    // missing key or an injected failure. acct-2 is left out on purpose.
    vault["acct-1"] = Json::object();
    vault["acct-3"] = Json::object();
    // acct-1: the first read needs a new sign-in, so "b" is skipped;
    // acct-2 has no saved session; acct-3 reads fine.
    scripts = {failsWith("authentication_required"), readsPage("grades", "s3")};
    // Only two scripts are queued for four connections: "b" is skipped and "c" fails before a
    // browser is made, so the second script is left for "d".
    auto controller = makeController();
    runCheck(*controller, std::nullopt, true);
    // The two failures belong to "a" and "c". Nothing is sent for "b", so a skipped connection is
    // not reported as failed.
    EXPECT_EQ(actions(), QStringList({"connection_failure", "connection_failure", "check_result"}));
    EXPECT_EQ(stringValue(requests[0], "reason"), "authentication_required");
    EXPECT_EQ(stringValue(requests[1], "reason"), "keychain_unavailable");
    EXPECT_EQ(stringValue(requests[1], "id"), "c");
    EXPECT_EQ(checkedIDs(), QStringList({"d"}));
    // One failed group makes the whole run a failure, even though acct-3 was read and reported.
    EXPECT_EQ(usageOutcomes, QStringList({"failure"}));
    // The session exported after the read replaces the saved one, here the empty object.
    EXPECT_EQ(vault.at("acct-3"), (Json{{"cookies", "s3"}}));
}

TEST_F(ConnectionChecksTest, NothingDueTakesTheLockButRecordsNothing)
{
    // The only connection is scheduled for 2027, after the fixture's clock, so the timer selects
    // nothing.
    writeRegistry({connection("a", "WeBWorK", "acct-1", "connected", "2027-01-01T00:00:00Z")});
    auto controller = makeController();
    runCheck(*controller, std::nullopt, true);
    EXPECT_TRUE(requests.empty());
    // Usage stands for checks that were made; a run that finds nothing due does not count.
    EXPECT_EQ(usageRecords, 0);
    EXPECT_TRUE(readers.empty());
}

TEST_F(ConnectionChecksTest, AnotherProcessHoldingTheCheckLockEndsTheRunQuietly)
{
    writeRegistry({connection("a", "WeBWorK", "acct-1", "connected")});
    vault["acct-1"] = Json::object();
    // The test plays the other process by holding the lock through its own descriptor, which it
    // must release at the end.
    const std::optional<int> held = tryExclusiveFileLock(PlatformActions::checkLockPath(dir.path()));
    ASSERT_TRUE(held);
    // The run is started by hand because runCheck expects a free lock afterwards, and here the
    // test still holds it.
    auto controller = makeController();
    bool done = false;
    controller->startBackgroundCheck(std::nullopt, true, [&] { done = true; });
    settle([&] { return done; }, "refused run ended");
    EXPECT_FALSE(controller->running());
    // The lock is tried before the keychain is touched, and a refusal shows no message to the
    // student.
    EXPECT_TRUE(vaultLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(usageRecords, 0);
    releaseFileLock(*held);
}

TEST_F(ConnectionChecksTest, ReadOnlyRefusesAtTheStartAndMidRun)
{
    // Two accounts make two groups, so the second part can tell whether the run goes on after the
    // first.
    writeRegistry({connection("a", "WeBWorK", "acct-1", "connected"), connection("b", "WeBWorK", "acct-2", "connected")});
    vault["acct-1"] = Json::object();
    vault["acct-2"] = Json::object();
    writeConfig(false);
    auto controller = makeController();
    bool done = false;
    controller->startBackgroundCheck(std::nullopt, true, [&] { done = true; });
    // No event loop has run since the call, so the callback must have come from inside
    // startBackgroundCheck.
    EXPECT_TRUE(done) << "refused at once";
    EXPECT_FALSE(controller->running());

    // Writes go off while the first read runs: its result is not sent, the
    // next group does not start.
    writeConfig(true);
    done = false;
    controller->startBackgroundCheck(std::nullopt, true, [&] { done = true; });
    // No script is queued, so the first reader starts and then stays open. That leaves a sure
    // moment in which to change the configuration.
    settle([&] { return !readers.empty() && readers[0]->started; }, "first read started");
    writeConfig(false);
    // The result is only posted here and arrives once settle runs the event loop, by which time
    // the configuration already forbids writes.
    readers[0]->finishLater(readsPage("grades", "s1"));
    settle([&] { return done; }, "run ended");
    EXPECT_FALSE(actions().contains("check_result"));
    EXPECT_TRUE(messages.contains(connection_texts::readOnly()));
    // The count of one shows that acct-2 was not opened.
    EXPECT_EQ(readers.size(), 1u);
}

TEST_F(ConnectionChecksTest, TimerAndUsageComeFromTheClock)
{
    writeRegistry({connection("a", "WeBWorK", "acct-1", "connected")});
    vault["acct-1"] = Json::object();
    auto controller = makeController();
    // The timer runs on the fake clock, so the test moves time by hand and does not wait.
    controller->scheduleBackgroundCheckTimer();
    scripts = {readsPage("grades", "s1")};
    // The interval is 900 seconds: at 899 nothing may start, and the one second added below makes
    // it due.
    clock.advance(899s);
    // There is no condition to wait for when nothing should happen, so the queues are drained to
    // give a wrongly started run the chance to show itself.
    settleIdle();
    EXPECT_TRUE(readers.empty());
    clock.advance(1s);
    // Usage is recorded when the run closes, so waiting for it also means the check result has
    // been sent.
    settle([&] { return usageRecords == 1; }, "timer run recorded");
    EXPECT_EQ(checkedIDs(), QStringList({"a"}));
    EXPECT_EQ(usageOutcomes, QStringList({"success"}));
}

TEST_F(ConnectionChecksTest, GenericCandidateRecipeIsReplayedTwiceInNewStores)
{
    // The helper sets the webwork reader; the generic reader and the candidate recipe are what
    // bring on the extra replays.
    Json generic = connection("g", "Mathmatize", "acct-g", "connected");
    generic["reader_kind"] = "generic";
    generic["source_recipe"] = {{"state", "CANDIDATE"}};
    writeRegistry({generic});
    vault["acct-g"] = Json::object();
    // Four scripts are queued but three readers expected, so one replay too many would show as a
    // fourth reader instead of a run that hangs.
    scripts = {readsPage("p1", "s1"), readsPage("p2", "s2"), readsPage("p3", "s3"), readsPage("p4", "s4")};
    auto controller = makeController();
    runCheck(*controller, std::nullopt, true);
    // The ordinary check and both replays each send a check_result for the same connection.
    EXPECT_EQ(checkedIDs(), QStringList({"g", "g", "g"}));
    ASSERT_EQ(readers.size(), 3u);
    EXPECT_NE(readerOptions[0].sharedStore, readerOptions[1].sharedStore);
    EXPECT_NE(readerOptions[1].sharedStore, readerOptions[2].sharedStore);
    // A new store is empty, so the replay is handed the session the first read exported. Within an
    // account group the second reader gets none.
    EXPECT_EQ(startSessions[1], (Json{{"cookies", "s1"}}));
}

TEST_F(ConnectionChecksTest, GradescopeCourseListMatchesTheAccountsOtherCourses)
{
    Json first = connection("gs-1", "Gradescope", "acct", "connected");
    first["source_url"] = "https://www.gradescope.com/courses/1";
    // "gs-2" is neither automatic nor due, so the run would not choose it by itself.
    Json pending = connection("gs-2", "Gradescope", "acct", "connected", "2027-01-01T00:00:00Z");
    pending["automatic_connection"] = false;
    writeRegistry({first, pending});
    vault["acct"] = Json::object();
    // Replaces the effect set in the constructor: a check no longer changes the state, and
    // matching the courses turns "gs-2" (index 1) automatic.
    engineEffect = [this](const Json& request) {
        if (stringValue(request, "action") != u"match_courses")
            return;
        Json current = registry();
        current["connections"][1]["automatic_connection"] = true;
        writeRegistry(current["connections"].get<JsonList>());
    };
    scripts = {readsPage("grades", "s1"), readsPage("course list", "-"), readsPage("grades 2", "s2")};
    auto controller = makeController();
    runCheck(*controller, std::nullopt, true);
    // "gs-2" is read in the same run, right after the match, despite its check time in 2027.
    EXPECT_EQ(actions(), QStringList({"check_result", "match_courses", "check_result"}));
    EXPECT_TRUE(readerOptions[1].courseIndex);
    EXPECT_EQ(startURLs[0], QUrl("https://www.gradescope.com/courses/1"));
    EXPECT_EQ(stringValue(requests[2], "id"), "gs-2");
    // The newly matched course reuses the account's store, so it needs no second sign-in.
    EXPECT_EQ(readerOptions[2].sharedStore, readerOptions[0].sharedStore);
}

// Attempts without a window -------------------------------------------------

TEST_F(ConnectionChecksTest, PreparedGenericConnectionIsReplayedBeforeTheEngineConfirmsIt)
{
    Json generic{{"id", "g"}, {"source_platform", "Mathmatize"}, {"reader_kind", "generic"},
                 {"task_requirement_scope", "dated_requirement"}, {"credential_id", "old"},
                 {"retired_credential_ids", Json::array({"older"})}, {"entry_url", "https://mm.example/c"}};
    writeRegistry({generic});
    // The first browser reads the entry page and the second repeats the reading from the exported
    // session.
    scripts = {readsPage("first", "s1"), readsPage("replayed", "s2")};
    auto controller = makeController();
    bool done = false;
    controller->prepareGenericConnection("g", [&] { done = true; });
    settle([&] { return done; }, "preparation ended");
    EXPECT_EQ(actions(), QStringList({"prepare_generic", "begin_connection", "connect_generic_public"}));
    const Json& confirm = request("connect_generic_public");
    // What the engine confirms is the page of the replay, not that of the first read.
    EXPECT_EQ(confirm["observation"], (Json{{"page", "replayed"}}));
    EXPECT_EQ(stringValue(confirm, "credential_id"), "NEW-1");
    // The saved credential "old" is not used for the first read; it starts from entry_url with an
    // empty cookie list.
    EXPECT_EQ(startSessions[0], (Json{{"url", "https://mm.example/c"}, {"cookies", Json::array()}}));
    EXPECT_EQ(startSessions[1], (Json{{"cookies", "s1"}}));
    settleIdle();
    // Retired credentials go first and the replaced one last, once the new session has been saved
    // under NEW-1.
    EXPECT_EQ(vaultLog.filter(QRegularExpression("^delete")), QStringList({"delete older", "delete old"}));
    EXPECT_EQ(vault.at("NEW-1"), (Json{{"cookies", "s2"}}));
    EXPECT_FALSE(controller->running());
}

TEST_F(ConnectionChecksTest, PreparationEndings)
{
    Json generic{{"id", "g"}, {"reader_kind", "generic"}, {"task_requirement_scope", "dated_requirement"},
                 {"credential_id", "c"}, {"automatic_connection", true}, {"state", "error"},
                 {"source_platform", "WeBWorK"}};
    struct Case {
        const char* name;
        Json record;
        QStringList failing;
        QStringList actions;
        bool saysReply;
    };
    Json otherScope = generic;
    // With an empty scope the preparation stops after prepare_generic, and the engine's reply is
    // not shown.
    otherScope["task_requirement_scope"] = "";
    const std::vector<Case> cases{
        {"refused", generic, {"prepare_generic"}, {"prepare_generic"}, true},
        {"other scope", otherScope, {}, {"prepare_generic"}, false},
        // Already connected: checked instead of connected again.
        {"existing", generic, {}, {"prepare_generic", "check_result"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        messages.clear();
        writeRegistry({c.record});
        // The "existing" case saves a refreshed session, so each case puts its own item in place.
        vault["c"] = Json::object();
        failingActions = c.failing;
        scripts = {readsPage("p", "s")};
        auto controller = makeController();
        bool done = false;
        controller->prepareGenericConnection("g", [&] { done = true; });
        settle([&] { return done; }, "ended");
        EXPECT_EQ(actions(), c.actions);
        // The fake engine answers "reply" plus the action; the text reaches the student only when
        // the engine refused.
        EXPECT_EQ(messages.contains("reply prepare_generic"), c.saysReply);
        EXPECT_FALSE(controller->running());
        scripts.clear();
    }
}

TEST_F(ConnectionChecksTest, ResumedSessionIsConfirmedOrSaysWhyNot)
{
    // A resume needs a saved credential, the pending flag and an account already verified, and the
    // record is not automatic.
    Json record{{"id", "r"}, {"reader_kind", "webwork"}, {"credential_id", "saved"}, {"resume_pending", true},
                {"verification", {{"account_verified", true}}}};
    writeRegistry({record});
    vault["saved"] = Json{{"cookies", "old"}};
    scripts = {readsPage("page", "fresh")};
    auto controller = makeController();
    controller->resumePendingConnection("r");
    settle([&] { return !controller->running(); }, "resumed");
    EXPECT_EQ(actions(), QStringList({"connect_verified"}));
    EXPECT_EQ(startSessions[0], (Json{{"cookies", "old"}}));
    // "read" without the exclamation mark means the keychain was not allowed to ask the student.
    EXPECT_EQ(vaultLog.first(), "read saved");

    // The refreshed session cannot be saved: said, and the engine not told.
    requests.clear();
    // The resume can be repeated because this fixture's engine changes the registry only on
    // check_result, so resume_pending is still set.
    failingSaves = {"saved"};
    scripts = {readsPage("page", "fresh")};
    controller->resumePendingConnection("r");
    settle([&] { return !controller->running(); }, "resume ended");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(messages.contains(connection_texts::replayNotSaved()));

    // An automatic connection is never resumed.
    record["automatic_connection"] = true;
    writeRegistry({record});
    // Readers of the two earlier attempts are still counted, so the test compares with this number
    // and not with zero.
    const std::size_t made = readers.size();
    controller->resumePendingConnection("r");
    EXPECT_FALSE(controller->running());
    EXPECT_EQ(readers.size(), made);
}

TEST_F(ConnectionChecksTest, DisconnectDeletesSessionsBeforeTheEngineForgets)
{
    // The empty retired id must not lead to a deletion; the expected log below has no entry for
    // it.
    Json record{{"id", "gs-1"}, {"source_platform", "Gradescope"}, {"credential_id", "gs-main"},
                {"retired_credential_ids", Json::array({"gs-old", ""})}};
    writeRegistry({record});
    auto controller = makeController();
    controller->disconnectExternalPlatform(record);
    settle([&] { return messages.contains("reply disconnect_platform"); }, "disconnected");
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect", "disconnect_platform"}));
    // Retired sessions are deleted before the current one.
    EXPECT_EQ(vaultLog, QStringList({"delete gs-old", "delete gs-main"}));

    // With gs-main failing, disconnect_platform is not sent, so the engine keeps the ids that a
    // second try needs.
    failingDeletes = {"gs-main"};
    requests.clear();
    controller->disconnectExternalPlatform(record);
    settle([&] { return messages.contains(connection_texts::disconnectUnfinished()); }, "cleanup failure");
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect"}));
}

TEST_F(ConnectionChecksTest, ForgetDeletesThePasswordThenTheMetadataAndAlwaysFreesTheLock)
{
    // The record is handed over directly and is not in the registry, which is empty here.
    const Json record{{"id", "g"}, {"credential_id", "g-main"}, {"password_credential_id", "password.A"}};
    auto controller = makeController();
    controller->forgetSavedLogin(record);
    settle([&] { return messages.contains("reply forget_login_metadata"); }, "forgotten");
    // Only the password item goes; the session under "g-main" stays in the keychain.
    EXPECT_EQ(vaultLog, QStringList({"delete password.A"}));
    EXPECT_TRUE(lockFree(PlatformActions::checkLockPath(dir.path())));

    failingDeletes = {"password.A"};
    requests.clear();
    controller->forgetSavedLogin(record);
    settle([&] { return messages.contains(connection_texts::forgetUnfinished()); }, "deletion failure");
    // The metadata still names the password item, so it is kept when the deletion fails.
    EXPECT_EQ(actions(), QStringList({"prepare_forget_login"}));
    EXPECT_TRUE(lockFree(PlatformActions::checkLockPath(dir.path())));
}

} // namespace
