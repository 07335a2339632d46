// Signing in through the login window: the window's session is saved,
// read back and replayed before the engine hears of it; success retires the
// older sign-ins (never the new one, none when fresh); a closed window
// reports the cancellation and removes what the attempt saved; a
// remembered password leaves exactly one password item.
#include "connection_controller_fixture.h"

#include "external/connection_controller_texts.h"
#include "external/official_launch_receipt.h"

#include <condition_variable>

#include <sys/stat.h>

using namespace fw;
using namespace fw::testing;

namespace {

// These tests play a student's sign-in against the fixture's scripted browsers, vault and engine.
// Pressing connect takes the login lock, sends begin_connection and shows a window with its
// browser, readers[0]. When that browser finishes, its session is saved and replayed in a second
// browser, and the result goes to the engine. A test must set scripts or failures before
// finishLater, because the replay starts from that completion. The later tests cover a window
// closed before its start step returns, and a sign-in left recorded in the lock file.
class ConnectionLoginTest : public ConnectionControllerFixture {
protected:
    Json webwork() const
    {
        // The retired list holds an empty name and NEW-1, the credential the new sign-in will get.
        // Clean-up has to skip both, or it would delete the session just saved.
        return Json{{"id", "ww-1"}, {"source_platform", "WeBWorK"}, {"reader_kind", "webwork"},
                    {"credential_id", "old"}, {"retired_credential_ids", Json::array({"older", "", "NEW-1"})}};
    }
    // Presses connect and waits for the window.
    void openWindow(external::ExternalConnectionController& controller, const Json& record, bool fresh)
    {
        controller.openExternalConnection(record, fresh);
        // Showing the window and starting its browser are separate steps, so both are awaited. The
        // condition looks at window 1 and readers[0], so a test that loops has to clear both
        // counts first.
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
    // A reconnect deletes the retired session first and then the current one; a fresh sign-in
    // deletes nothing.
    for (const Case& c : {Case{false, {"delete older", "delete old"}}, Case{true, {}}}) {
        SCOPED_TRACE(c.fresh ? "fresh" : "reconnect");
        // The fixture's records outlive a round, and the checks below use fixed positions such as
        // readers[1] and whole lists such as actions(), so each round starts from empty ones.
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
        // The window's browser works under the new credential from the start, so the old session
        // stays as it was until the sign-in succeeds.
        EXPECT_EQ(stringValue(readers[0]->connection(), "credential_id"), "NEW-1");
        EXPECT_FALSE(lockFree(loginLock()));
        EXPECT_TRUE(controller->loginWindowOpen());
        // Background checks keep away while the window is open.
        bool refused = false;
        // The callback has to run before this call returns, as the next line checks it without
        // waiting.
        controller->startBackgroundCheck(std::nullopt, true, [&] { refused = true; });
        EXPECT_TRUE(refused);

        // The student confirms the page; the replay reads it too.
        scripts = {readsPage("replayed", "S2")};
        // The window exports S1 and the replay will export S2; the different values show below
        // which session ends up where.
        readers[0]->finishLater(ReaderScript{Json{{"page", "window"}}, {}, {true, Json{{"cookies", "S1"}}}});
        settle([&] { return windowClosed; }, "window closed after success");
        ASSERT_EQ(readers.size(), 2u);
        EXPECT_FALSE(readerOptions[1].interactive);
        // The replay starts from the session the window exported, which shows that the saved copy
        // works without the window.
        EXPECT_EQ(startSessions[1], (Json{{"cookies", "S1"}}));
        EXPECT_EQ(actions(), QStringList({"begin_connection", "connect_verified"}));
        // The engine receives the page the replay read, not the one seen in the window.
        EXPECT_EQ(request("connect_verified"), (Json{{"action", "connect_verified"},
                                                     {"id", "ww-1"},
                                                     {"credential_id", "NEW-1"},
                                                     {"observation", {{"page", "replayed"}}},
                                                     {"confirmed_student_account", true},
                                                     {"confirmed_read_only_source", false}}));
        // Deletions are counted once all work has settled, so that a late one, such as of NEW-1,
        // would still be seen.
        settleIdle();
        QStringList deletions = vaultLog.filter(QRegularExpression("^delete"));
        EXPECT_EQ(deletions, c.deleted);
        // The replay's session replaces the window's S1 under the same credential.
        EXPECT_EQ(vault.at("NEW-1"), (Json{{"cookies", "S2"}}));
        EXPECT_EQ(agentRequests, 1);
        EXPECT_TRUE(lockFree(loginLock()));
        EXPECT_FALSE(controller->loginWindowOpen());
        EXPECT_FALSE(actions().contains("connection_failure"));
        // This count is not among those reset at the top of the loop; without this line the second
        // round would see 2 instead of 1.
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
        // One controller serves all ten rounds, so windows and browsers add up: round 3 waits for
        // the fourth of each.
        settle([&] { return windowsShown == round + 1 && readers.size() == std::size_t(round + 1)
                            && readers.back()->started; },
               "window opened");
        // The count is 1 in each round, so no earlier window's browser is still alive beside the
        // new one.
        EXPECT_EQ(*liveReaders, 1);
        closeWindowByHand();
        settle([&] { return !controller->loginWindowOpen() && lockFree(loginLock()); }, "window closed");
        settleIdle();
        EXPECT_EQ(*liveReaders, 0) << "the closed window's browser is still alive";
    }
    // Ten closed windows give ten cancellations, one for each sign-in.
    EXPECT_EQ(actions().count("connection_failure"), 10);
}

TEST_F(ConnectionLoginTest, FailedReplayKeepsTheWindowAndClosingReportsCancelled)
{
    auto controller = makeController();
    openWindow(*controller, webwork(), false);
    scripts = {failsWith("authentication_required")};
    readers[0]->finishLater(readsPage("window", "S1"));
    // The second reader is the replay. Its failure is told in the first one's window, which is
    // still open for another try.
    settle([&] { return readers.size() == 2 && readers[0]->message == connection_texts::replayNeedsSignIn(); },
           "replay failure shown");
    // Nothing reached the engine; the saved item of a dedicated reader goes.
    EXPECT_EQ(actions(), QStringList({"begin_connection"}));
    EXPECT_TRUE(readers[0]->events.contains("session_replay_failed"));
    EXPECT_FALSE(readers[0]->finished);
    settle([&] { return *liveReaders == 1; }, "the failed replay's browser to go, the window's to stay");
    // The old session is still in place at this point; just the item saved for this attempt goes.
    settle([&] { return !vault.count("NEW-1"); }, "attempt's item removed");
    // The lock stays held while the window is open, since the student may still finish this same
    // sign-in.
    EXPECT_FALSE(lockFree(loginLock()));

    closeWindowByHand();
    // Read while the window's browser lives: it goes once the sign-in has ended.
    EXPECT_TRUE(readers[0]->stopped);
    settle([&] { return actions().contains("connection_failure"); }, "cancel reported");
    EXPECT_EQ(request("connection_failure"),
              (Json{{"action", "connection_failure"}, {"id", "ww-1"}, {"credential_id", "NEW-1"}, {"reason", "cancelled"}}));
    // This deletion dates from the failed replay above. The old session was not touched at any
    // point, so the earlier sign-in survives the cancelled one.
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
    // A page that was read is not enough: without an exportable session the sign-in stops before
    // the vault and the replay.
    settle([&] { return readers[0]->message == connection_texts::notExportable(); }, "refusal shown");
    EXPECT_TRUE(readers[0]->events.contains("session_not_exportable"));
    EXPECT_FALSE(readers[0]->finished);

    // The keychain refuses the save: said in the window and to the store.
    failingSaves = {"NEW-1"};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return readers[0]->message == connection_texts::keychainSaveFailed(); }, "keychain failure shown");
    EXPECT_TRUE(messages.contains(connection_texts::keychainSaveFailed()));
    // One reader means that no replay was started, since there was no saved session to replay.
    EXPECT_EQ(readers.size(), 1u);

    // The completion fires again after a refusal: each starts its own export.
    failingSaves.clear();
    scripts = {readsPage("replayed", "S2")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return windowClosed; }, "connected on the third try");
    // Three tries in one window share a single begin_connection, so they all belong to the same
    // credential.
    EXPECT_EQ(actions(), QStringList({"begin_connection", "connect_verified"}));
}

TEST_F(ConnectionLoginTest, GenericReplayFailureEndsByScope)
{
    // A dated requirement reader reports the replay's code; another
    // generic reader hands the window's own reading to the engine.
    Json dated{{"id", "g-1"}, {"source_platform", "Mathmatize"}, {"reader_kind", "generic"},
               {"task_requirement_scope", "dated_requirement"}, {"entry_url", "https://mm.example/course"}};
    {
        // The inner block ends this controller before the lists are cleared for the second half.
        auto controller = makeController();
        openWindow(*controller, dated, true);
        // A fresh start gets the entry address and an empty cookie list, so nothing of an earlier
        // session enters the window.
        EXPECT_EQ(startSessions[0], (Json{{"url", "https://mm.example/course"}, {"cookies", Json::array()}}));
        scripts = {failsWith("page_not_verified")};
        readers[0]->finishLater(readsPage("window", "S1"));
        settle([&] { return actions().contains("connection_failure"); }, "dated failure reported");
        EXPECT_EQ(stringValue(request("connection_failure"), "reason"), "page_not_verified");
        // The failure has been reported, yet the window stays until the student closes it.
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
    // The scope is the one difference between the two records, so it alone decides how the failed
    // replay ends.
    other.erase("task_requirement_scope");
    auto controller = makeController();
    openWindow(*controller, other, true);
    scripts = {failsWith("page_not_verified")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return windowClosed; }, "snapshot accepted");
    EXPECT_EQ(actions(), QStringList({"begin_connection", "generic_snapshot_result"}));
    // The failed replay gave no page, so the window's own reading is sent, and the engine is told
    // to keep the pending session.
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
    // Both rounds end with one item. If the engine accepts the metadata the old password goes; if
    // it refuses, the new one goes and the record's password.OLD still names an item that exists.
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
        // The password waits in the window's browser and is to be taken up once the sign-in
        // connects, so it is set before the reading finishes.
        readers[0]->pendingPassword = password;
        scripts = {readsPage("replayed", "S2")};
        readers[0]->finishLater(readsPage("window", "S1"));
        // The window closes in both rounds: a refused password record does not undo the
        // connection.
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
        // The engine gets the account name and the addresses, while the password itself stays in
        // the vault.
        EXPECT_FALSE(metadata.contains("password"));
        const QString newAccount = stringValue(metadata, "password_credential_id");
        EXPECT_TRUE(newAccount.startsWith("password."));
        // The prefix "password." has 9 characters, which leaves 36 for the part that tells one
        // item from another.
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
    // The text "true" is not the JSON value true, and nothing but the latter counts as consent.
    withoutConsent["explicit_consent"] = "true";
    struct Case {
        const char* name;
        Json pending;
        QStringList failingSaves;
        bool saysNotRemembered;
    };
    // The pattern refuses the password items alone, so the session NEW-1 is still saved and the
    // sign-in connects in both rounds.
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
        // A missing consent passes without a word, as nothing was to be remembered; a refused save
        // is told to the student.
        EXPECT_EQ(messages.contains(connection_texts::passwordNotRemembered()), c.saysNotRemembered);
        settleIdle();
        for (const auto& [account, value] : vault)
            EXPECT_FALSE(account.startsWith("password.")) << account.toStdString();
    }
}

TEST_F(ConnectionLoginTest, SecondWindowIsRefusedByTheLoginLock)
{
    // The test holds the lock itself, in the place of another window, before the controller asks
    // for it.
    const std::optional<int> held = tryExclusiveFileLock(loginLock());
    ASSERT_TRUE(held);
    auto controller = makeController();
    controller->openExternalConnection(webwork(), false);
    settle([&] { return !messages.isEmpty(); }, "refusal");
    EXPECT_EQ(messages, QStringList({connection_texts::profileInUse()}));
    // The lock comes before begin_connection, so a refused window leaves the engine's record
    // unchanged.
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
    // The lock was taken before the engine was asked, so its refusal has to give it back, or the
    // next try would be told that the profile is in use.
    EXPECT_TRUE(lockFree(loginLock()));
}

// A login window that takes the same place in memory whenever that place is
// free, as an allocator may give a new window the place of one just freed.
class SameSlotWindow final : public ConnectionLoginWindow {
public:
    explicit SameSlotWindow(std::unique_ptr<ConnectionLoginWindow> inner) : m_inner(std::move(inner)) {}
    void close() override { m_inner->close(); }

    // make_unique finds this operator in the class. A second window made while the first still
    // exists gets heap memory, and so does an object larger than the slot of 256 bytes.
    static void* operator new(std::size_t size)
    {
        if (!s_taken && size <= sizeof(s_slot)) {
            s_taken = true;
            return s_slot;
        }
        return ::operator new(size);
    }
    static void operator delete(void* place)
    {
        // Freeing the slot just clears the flag; the next window then gets the very same address.
        if (place == s_slot)
            s_taken = false;
        else
            ::operator delete(place);
    }

private:
    std::unique_ptr<ConnectionLoginWindow> m_inner;
    // Static storage keeps one address for the whole run, and the alignment suits any ordinary
    // type, as operator new has to promise.
    alignas(std::max_align_t) static inline std::byte s_slot[256];
    static inline bool s_taken = false;
};

// The first window's start waits on a step off the main thread (retiring
// the earlier launch session); the student closes it meanwhile and opens a
// second one, which lands where the first was. When the first step comes
// back, the first window's browser, still held by its fading window, must
// not start.
TEST_F(ConnectionLoginTest, AWindowsLateStartStepStartsNothingInItsSuccessor)
{
    const Json launched{{"id", "abc"},
                        {"source_platform", "Piazza"},
                        {"reader_kind", "generic"},
                        {"course_id", 101},
                        {"credential_id", "old"},
                        {"entry_url", "https://canvas.school.example/courses/101/external_tools/9"},
                        {"official_launch_contract",
                         {{"launch_origin", "https://canvas.school.example"},
                          {"requires_canvas_session", true},
                          {"automatic_launch_allowed", true}}}};
    // The key names the vault item of the earlier launch session. Without it no deletion would
    // match below, and the first start would never be held.
    const std::optional<QString> launchSession = officialLaunchReceiptKey(launched);
    ASSERT_TRUE(launchSession);
    std::mutex stepGuard;
    std::condition_variable stepReleased;
    bool release = false;
    int launchDeletions = 0;
    std::vector<std::shared_ptr<ConnectionReader>> fadingWindowsReaders;
    std::vector<const void*> windowPlaces;
    // The services are wrapped when a controller is made, so this has to be set before
    // makeController.
    adjustServices = [&](ConnectionControllerServices& services) {
        // The capture copies the original function before the wrapper takes its place; calling the
        // member from inside would run the wrapper again.
        services.deleteVaultItem = [&, remove = services.deleteVaultItem](const QString& account) {
            if (account == *launchSession) {
                std::unique_lock lock(stepGuard);
                // The first deletion waits and the count goes from 0 to 1, so the second window's
                // deletion passes at once. The wait gives up the mutex, which lets the test read
                // the count meanwhile.
                if (launchDeletions++ == 0)
                    stepReleased.wait(lock, [&] { return release; });
            }
            remove(account);
        };
        services.surfaces.showLoginWindow = [&, show = services.surfaces.showLoginWindow](
                                                std::shared_ptr<ConnectionReader> reader, std::function<void()> willClose)
            -> std::unique_ptr<ConnectionLoginWindow> {
            // The kept pointer stands for the fading window. It also keeps readers[0] alive, so
            // that its started flag can be read at the end.
            fadingWindowsReaders.push_back(reader);
            auto window = std::make_unique<SameSlotWindow>(show(std::move(reader), std::move(willClose)));
            windowPlaces.push_back(window.get());
            return window;
        };
    };
    const auto letTheStepGo = [&] {
        {
            // The flag changes under the mutex, so the waiting step cannot check it, miss the
            // notice and sleep on.
            std::lock_guard lock(stepGuard);
            release = true;
        }
        stepReleased.notify_all();
    };
    // However the test ends, the held step is let go and has run before the
    // locals it uses go. Until then it occupies the global queue, so the
    // waits below run events only.
    const std::unique_ptr<void, std::function<void(void*)>> stepEnds(&release, [&](void*) {
        // The pointer to release is there just to be non-null, since a unique_ptr runs its deleter
        // for nothing else. It is declared after the step's locals and so is destroyed before
        // them.
        letTheStepGo();
        waitForGlobalQueueIdle();
    });

    auto controller = makeController();
    controller->openExternalConnection(launched, false);
    const auto firstHeld = [&] {
        // The step counts on another thread, so the count is read under the same mutex.
        std::lock_guard lock(stepGuard);
        return windowsShown == 1 && launchDeletions == 1;
    };
    ASSERT_TRUE(waitFor(firstHeld, "the first window, its step held"));
    closeWindowByHand();
    ASSERT_TRUE(waitFor([&] { return !controller->signInUnderway(); }, "the first sign-in cancelled"));
    controller->openExternalConnection(launched, false);
    // The second window starts while the first one's step is still held, so that step comes back
    // to find a successor in place.
    ASSERT_TRUE(waitFor([&] { return windowsShown == 2 && readers.size() == 2 && readers[1]->started; },
                        "the second window started"));
    ASSERT_EQ(windowPlaces.size(), 2u);
    // At different addresses the test would say nothing about a late step that takes the new
    // window for its own.
    EXPECT_EQ(windowPlaces[0], windowPlaces[1]) << "the second window did not take the first one's place";

    letTheStepGo();
    settleIdle();
    EXPECT_FALSE(readers[0]->started) << "the closed window's browser started";
    // The late step must not harm the second window either, which is still open.
    EXPECT_TRUE(controller->loginWindowOpen());
    closeWindowByHand();
    settle([&] { return !controller->signInUnderway(); }, "the second sign-in cancelled");
}

// A start ends only a sign-in that this program recorded in the login lock
// file: a damaged, huge or foreign record, one naming an account the
// registry uses otherwise, a file of another kind in the lock's place, or
// a lock another process holds leaves everything as it is. Nothing reaches
// the engine or the keyring, and the file keeps its content.
TEST_F(ConnectionLoginTest, AStartEndsOnlyASignInItRecordedItself)
{
    // The second connection owns "theirs" and password.P. A record that names ww-1 with one of
    // these shows that the whole registry is searched, not just the named connection.
    Json other = webwork();
    other["id"] = "ww-2";
    other["credential_id"] = "theirs";
    other["password_credential_id"] = "password.P";
    writeRegistry({webwork(), other});
    const auto record = [](const char* id, const char* credential) {
        return QByteArray::fromStdString(Json{{"id", id}, {"credential_id", credential}}.dump());
    };
    const QString lock = loginLock();
    const auto content = [&] {
        QFile file(lock);
        // The marker tells a file that cannot be opened from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    const auto write = [&](const QByteArray& bytes) {
        // Removing first gives a new plain file whatever stood at the path before.
        QFile::remove(lock);
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Most rows differ from an acceptable record in one point. The cut one keeps 20 bytes and has
    // no closing brace; the huge one is valid JSON followed by 1,048,576 spaces, so its size alone
    // rules it out.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", record("ww-1", "NEW-9").left(20)},
        {"not an object", "[\"ww-1\", \"NEW-9\"]"},
        {"no credential", "{\"id\": \"ww-1\"}"},
        {"huge", record("ww-1", "NEW-9") + QByteArray(1 << 20, ' ')},
        {"a connection the registry lacks", record("gone", "NEW-9")},
        {"a saved password", record("ww-1", "password.P")},
        {"a retired session", record("ww-1", "older")},
        {"another connection's session", record("ww-1", "theirs")},
    };
    const auto expectNothingDone = [&](external::ExternalConnectionController& controller) {
        // Waiting first gives a wrongly started clean-up the time to show up in the lists.
        settleIdle();
        EXPECT_TRUE(requests.empty()) << actions().join(' ').toStdString();
        EXPECT_EQ(vaultLog, QStringList());
        EXPECT_FALSE(controller.signInUnderway());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.content);
        // A new controller for each row stands for a new start of the program.
        auto controller = makeController();
        controller->endSignInLeftBehind();
        expectNothingDone(*controller);
        // The start may look into the file under the lock but has to let it go, or no later
        // sign-in could begin.
        EXPECT_TRUE(lockFree(lock));
        EXPECT_EQ(content(), c.content);
    }
    {
        SCOPED_TRACE("held by another process");
        write(record("ww-1", "NEW-9"));
        const std::optional<int> held = tryExclusiveFileLock(lock);
        ASSERT_TRUE(held);
        auto controller = makeController();
        controller->endSignInLeftBehind();
        expectNothingDone(*controller);
        releaseFileLock(*held);
        // The record would be accepted if the lock were free; the holder's sign-in may still be
        // running, so it stays.
        EXPECT_EQ(content(), record("ww-1", "NEW-9"));
    }
    {
        SCOPED_TRACE("a link and a pipe in the lock's place");
        QFile::remove(lock);
        QFile outside(dir.filePath(QStringLiteral("outside")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write(record("ww-1", "NEW-9"));
        outside.close();
        // The link leads to a record that would be accepted in a plain file, so following it would
        // send a cancellation and delete NEW-9.
        ASSERT_TRUE(QFile::link(outside.fileName(), lock));
        makeController()->endSignInLeftBehind();
        QFile::remove(lock);
        // Opening a pipe for reading normally blocks until a writer comes, and none does here, so
        // the start must not wait on it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        auto controller = makeController();
        controller->endSignInLeftBehind();
        expectNothingDone(*controller);
        QFile::remove(lock);
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        EXPECT_EQ(outside.readAll(), record("ww-1", "NEW-9"));
    }
    {
        SCOPED_TRACE("recorded here");
        // The same id and credential as above, now in a plain file with a free lock: ww-1 is in
        // the registry and NEW-9 is used by nothing there.
        write(record("ww-1", "NEW-9"));
        auto controller = makeController();
        controller->endSignInLeftBehind();
        settle([&] { return !controller->signInUnderway(); }, "the left sign-in ended");
        EXPECT_EQ(requests, (std::vector<Json>{Json{{"action", "connection_failure"},
                                                    {"id", "ww-1"},
                                                    {"credential_id", "NEW-9"},
                                                    {"reason", "cancelled"}}}));
        // Just the session left behind is deleted; old and older, which the record of ww-1 still
        // names, stay.
        EXPECT_EQ(vaultLog, QStringList({"delete NEW-9"}));
        // The file is emptied but not removed, since a missing one would read as the marker. With
        // no record left, the next start has nothing to end.
        EXPECT_EQ(content(), QByteArray());
        EXPECT_TRUE(lockFree(lock));
    }
}

} // namespace
