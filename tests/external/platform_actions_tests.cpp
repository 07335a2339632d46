// The external platform actions: the write gate on entry and again before
// the engine runs, the refusals while a check runs or a login window is
// open, the alerts, the lock files (created 0600, held across the login
// attempt, released on every failure path) and the engine requests.
#include "external/connection_controller_texts.h"
#include "external/platform_actions.h"
#include "platform/exclusive_file_lock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace fw;

namespace {

// Holds both what the fake host answers and what it was asked to do. The callbacks read these
// fields when called, so a test can change an answer halfway through an action.
struct Recorder {
    bool writes = true;
    // Writes switch off after this many gate reads (0: never).
    int writesOffAfter = 0;
    // Counts every look at the write gate; a test sets it back to 0 to give the next action the
    // same allowance.
    int gateReads = 0;
    bool running = false;
    bool loginWindow = false;
    // The owner's sign-in was closed and waits for the engine's answers.
    bool signInEnding = false;
    bool confirmAnswer = true;
    QStringList messages;
    QStringList alerts;
    JsonList requests;
    bool replyOk = true;
    QString replyMessage = QStringLiteral("好");
    // What loadExternalGradeState returns; edits made between two actions are seen by the second.
    Json registry = Json::object();
    QStringList calls;
    // The release function handed over by a successful forget request. The check lock stays held
    // until a test calls it.
    std::function<void()> pendingRelease;
    // The alert stays open until the test answers it.
    bool holdAlert = false;
    ConfirmationAnswer pendingAnswer;
    // The engine's answer waits until the test gives it.
    bool holdReply = false;
    std::function<void()> pendingReply;
};

// Gives each test its own project folder, and so its own lock files, along with a fresh recorder.
class PlatformActionsTest : public ::testing::Test {
protected:
    PlatformActionsTest()
    {
        // The lock files live in this folder, and taking a lock needs it to exist.
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
    }

    // The callbacks capture the fixture, so the host and the PlatformActions built on it must not
    // be used after the fixture is gone.
    PlatformActionHost host()
    {
        PlatformActionHost h;
        h.runtime.project = dir.path();
        h.writesEnabled = [this] {
            ++r.gateReads;
            // The counter rises before the comparison: with writesOffAfter at 1 the first read
            // passes and the second is refused, which is the moment between entry and the engine
            // run.
            return r.writes && (r.writesOffAfter == 0 || r.gateReads <= r.writesOffAfter);
        };
        h.loginWindowOpen = [this] { return r.loginWindow; };
        h.signInEnding = [this] { return r.signInEnding; };
        h.checkRunning = [this] { return r.running; };
        h.message = [this](const QString& m) { r.messages.append(m); };
        h.confirm = [this](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
            // Joins title, details and both button labels with bars so that one comparison covers
            // the entire alert.
            r.alerts.append(alert.message + "|" + alert.informative + "|" + alert.confirm + "|" + alert.cancel);
            if (r.holdAlert)
                r.pendingAnswer = answer;
            else
                answer(r.confirmAnswer);
        };
        h.runEngineSourceAction = [this](const Json& request, std::function<void(bool, const QString&)> done) {
            // Recorded before any answer, so a held request already shows up in the list.
            r.requests.push_back(request);
            if (r.holdReply)
                r.pendingReply = [this, done] { done(r.replyOk, r.replyMessage); };
            else
                done(r.replyOk, r.replyMessage);
        };
        h.showLoginWindow = [this](bool ok, const QString&, const Json& attempt, bool fresh, const Json&, const QString& id,
                                   bool) {
            // The three digits are success, fresh attempt, and whether the attempt's credential id
            // equals the id passed beside it. "login 1 0 1" is thus a successful, non-fresh
            // attempt with matching ids.
            r.calls.append(QStringLiteral("login %1 %2 %3").arg(ok).arg(fresh).arg(stringValue(attempt, "credential_id") == id));
        };
        h.finishPrepareDisconnect = [this](bool ok, const QString&, const Json&, const JsonList& affected) {
            r.calls.append(QStringLiteral("disconnect %1 %2").arg(ok).arg(affected.size()));
        };
        // Plays the continuation that takes over the lock: on failure it releases at once and
        // shows the reply, on success it stores the release for the test to call.
        h.handlePrepareForgetLogin = [this](bool ok, const QString& message, std::function<void()> release, const Json&,
                                            const Json&) {
            r.calls.append(QStringLiteral("forget %1").arg(ok));
            if (!ok) {
                release();
                r.messages.append(message);
            } else {
                r.pendingRelease = release;
            }
        };
        h.loadExternalGradeState = [this] { return r.registry; };
        h.startUserBackgroundCheck = [this](const QString& id) { r.calls.append("check " + id); };
        h.resumePendingConnection = [this](const QString& id) { r.calls.append("resume " + id); };
        h.prepareGenericConnection = [this](const QString& id) { r.calls.append("generic " + id); };
        // A fixed id lets tests compare whole requests.
        h.newCredentialID = [] { return QStringLiteral("0E8D2A9C-1111-4222-8333-944455556666"); };
        return h;
    }

    // Probes by taking the lock and giving it straight back. It also notices a lock held by this
    // same process, but it creates a missing lock file, so a test that expects no file has to
    // check for existence instead.
    bool lockFree(const QString& path)
    {
        const std::optional<int> fd = tryExclusiveFileLock(path);
        if (!fd)
            return false;
        releaseFileLock(*fd);
        return true;
    }

    QString loginLock() const { return PlatformActions::loginLockPath(dir.path()); }
    QString checkLock() const { return PlatformActions::checkLockPath(dir.path()); }

    QTemporaryDir dir;
    Recorder r;
};

// Shown both when another process holds the login lock and when the lock file cannot be opened at
// all.
const QString kAnotherWindow = QStringLiteral("另一个 Fernwhistle 窗口正在连接，请先完成或关闭该窗口。");
const QString kReadOnly = QStringLiteral("只读浏览未开启数据写入。");

TEST_F(PlatformActionsTest, ReadOnlyProjectDoesNothingAtAll)
{
    r.writes = false;
    PlatformActions actions(host());
    // The record has every field the actions look for, so nothing but the closed gate can explain
    // why they do nothing.
    const Json record{{"id", "gs-1"}, {"credential_id", "c"}, {"password_credential_id", "p"}, {"reader_kind", "generic"}};
    actions.openExternalConnection(record, false);
    actions.disconnectExternalPlatform(record);
    actions.forgetSavedLogin(record);
    actions.prepareGenericPlatform("gs-1");
    actions.startFreshExternalConnection(record);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(r.alerts.isEmpty());
    EXPECT_TRUE(r.requests.empty());
    // A read-only project must not even gain an empty lock file, so the gate has to come before
    // any attempt to lock.
    EXPECT_FALSE(QFileInfo::exists(loginLock()));
    EXPECT_FALSE(QFileInfo::exists(checkLock()));
}

TEST_F(PlatformActionsTest, ConnectHoldsThePrivateLoginLockUntilReleased)
{
    PlatformActions actions(host());
    actions.openExternalConnection(Json{{"id", "gs-1"}, {"credential_id", "old"}}, false);
    ASSERT_EQ(r.requests.size(), 1u);
    // The request carries the newly made credential id; the record's "old" one is not reused.
    EXPECT_EQ(r.requests[0], (Json{{"id", "gs-1"}, {"action", "begin_connection"},
                                   {"credential_id", "0E8D2A9C-1111-4222-8333-944455556666"}}));
    EXPECT_EQ(r.calls, QStringList({"login 1 0 1"}));
    // The engine has already answered here, yet the descriptor is still open: the lock covers the
    // sign-in itself, not just the request.
    EXPECT_GE(actions.connectionFD(), 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(loginLock()).constData(), &info), 0);
    // The mask leaves the permission bits, and 0600 means that other accounts can neither read nor
    // write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(lockFree(loginLock()));

    // A second press before the window opened, in this process, names the
    // sign-in on its way; once its window closed, the sign-in ending.
    actions.openExternalConnection(Json{{"id", "gs-1"}}, false);
    r.signInEnding = true;
    actions.openExternalConnection(Json{{"id", "gs-1"}}, false);
    // Both presses meet the same held lock; only signInEnding decides which of the two messages is
    // shown.
    EXPECT_EQ(r.messages, QStringList({connection_texts::connectWhileSignInStarts(),
                                       connection_texts::connectWhileSignInEnds()}));
    EXPECT_EQ(r.requests.size(), 1u);

    // The owner of the attempt has to call this, since a successful begin_connection leaves the
    // lock held.
    actions.releaseConnectionLock();
    EXPECT_EQ(actions.connectionFD(), -1);
    EXPECT_TRUE(lockFree(loginLock()));
}

TEST_F(PlatformActionsTest, ConnectRefusedWhileAnotherProcessConnects)
{
    // A second descriptor held by the test plays the other process. The actions object has no
    // attempt of its own, so the message speaks of another window instead of a sign-in under way.
    const std::optional<int> other = tryExclusiveFileLock(loginLock());
    ASSERT_TRUE(other);
    PlatformActions actions(host());
    actions.openExternalConnection(Json{{"id", "gs-1"}}, false);
    EXPECT_EQ(r.messages, QStringList({kAnotherWindow}));
    EXPECT_TRUE(r.requests.empty());
    EXPECT_EQ(actions.connectionFD(), -1);
    releaseFileLock(*other);
}

TEST_F(PlatformActionsTest, ConnectRefusedWhenTheLockCannotBeOpened)
{
    // This works because the folder is still empty; rmdir leaves a folder with content in place.
    QDir(dir.path()).rmdir("cache");
    // A file where the cache folder belongs: the lock cannot be created.
    QFile blocker(dir.filePath("cache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PlatformActions actions(host());
    actions.openExternalConnection(Json{{"id", "gs-1"}}, false);
    EXPECT_EQ(r.messages, QStringList({kAnotherWindow}));
    EXPECT_TRUE(r.requests.empty());
}

TEST_F(PlatformActionsTest, WritesSwitchedOffBeforeTheRunReleaseTheLocks)
{
    // The gate is open on entry and closed at the second read, just before the engine would run.
    // By then the lock is taken, so the refusal has to give it back or later sign-ins would be
    // blocked.
    r.writesOffAfter = 1;
    PlatformActions actions(host());
    actions.openExternalConnection(Json{{"id", "gs-1"}}, false);
    EXPECT_EQ(r.messages, QStringList({kReadOnly}));
    EXPECT_TRUE(r.requests.empty());
    EXPECT_EQ(actions.connectionFD(), -1);
    EXPECT_TRUE(lockFree(loginLock()));

    // Without this reset the forget action would already fail its entry check, which is silent,
    // and the message expected below would not appear.
    r.gateReads = 0;
    r.messages.clear();
    actions.forgetSavedLogin(Json{{"id", "gs-1"}, {"password_credential_id", "p"}});
    EXPECT_EQ(r.messages, QStringList({kReadOnly}));
    EXPECT_TRUE(r.requests.empty());
    EXPECT_TRUE(lockFree(checkLock()));
}

TEST_F(PlatformActionsTest, BusyControllerRefuses)
{
    r.running = true;
    PlatformActions actions(host());
    const Json record{{"id", "gs-1"}, {"password_credential_id", "p"}};
    actions.openExternalConnection(record, false);
    actions.forgetSavedLogin(record);
    actions.startFreshExternalConnection(record);
    // Connect, forget and fresh start refuse silently while a check runs; disconnect, called next,
    // tells the user to wait for the check.
    EXPECT_TRUE(r.messages.isEmpty());
    actions.disconnectExternalPlatform(record);
    EXPECT_EQ(r.messages, QStringList({QStringLiteral("请等待当前来源检查完成后断开。")}));
    EXPECT_TRUE(r.requests.empty());
    EXPECT_TRUE(r.alerts.isEmpty());

    // With the sign-in window open instead, the refusal names the sign-in:
    // there is no check to wait for.
    r.running = false;
    r.loginWindow = true;
    r.messages.clear();
    actions.disconnectExternalPlatform(record);
    EXPECT_EQ(r.messages, QStringList({connection_texts::disconnectWhileSignInStarts()}));
    EXPECT_TRUE(r.requests.empty());
    EXPECT_TRUE(r.alerts.isEmpty());
}

// From the press until the login window shows, the engine is beginning the
// sign-in: disconnecting or forgetting the saved sign-in of the platform is
// refused then, as while the window is open.
TEST_F(PlatformActionsTest, SignInBeingBegunRefusesDisconnectAndForget)
{
    // A generic reader with a saved password is the case where a fresh start would send a forget
    // request first, so the record can show that this step is held back too.
    const Json record{{"id", "g"}, {"credential_id", "c"}, {"password_credential_id", "p"}, {"reader_kind", "generic"}};
    // Leaves begin_connection unanswered: the attempt exists, but no login window has opened and
    // loginWindow is still false.
    r.holdReply = true;
    PlatformActions actions(host());
    actions.openExternalConnection(record, false);
    ASSERT_TRUE(r.pendingReply);
    ASSERT_EQ(r.requests.size(), 1u);

    actions.disconnectExternalPlatform(record);
    EXPECT_EQ(r.messages, QStringList({connection_texts::disconnectWhileSignInStarts()}));
    // Refused without a word: the next comparison finds one message from disconnect and one from
    // the fresh start, and none from here.
    actions.forgetSavedLogin(record);
    // A fresh start would forget the saved sign-in first: it is refused by
    // the connect step instead.
    actions.startFreshExternalConnection(record);
    EXPECT_EQ(r.messages, QStringList({connection_texts::disconnectWhileSignInStarts(),
                                       connection_texts::connectWhileSignInStarts()}));
    EXPECT_TRUE(r.alerts.isEmpty());
    // Still the single begin_connection, so none of the refused actions reached the engine.
    EXPECT_EQ(r.requests.size(), 1u);
    EXPECT_TRUE(lockFree(checkLock()));

    // The answer came and the attempt ended: both are offered again.
    r.holdReply = false;
    r.pendingReply();
    EXPECT_EQ(r.calls, QStringList({"login 1 0 1"}));
    actions.releaseConnectionLock();
    actions.forgetSavedLogin(record);
    EXPECT_EQ(r.alerts.size(), 1);
    EXPECT_EQ(r.requests.back()["action"], "prepare_forget_login");
}

TEST_F(PlatformActionsTest, DisconnectAsksWithTheAffectedCourses)
{
    // Courses are affected when they share the credential id: a and b both have c1 while c has c2,
    // which gives the 2 in the alert.
    r.registry = Json{{"connections", Json::array({Json{{"id", "a"}, {"credential_id", "c1"}},
                                                   Json{{"id", "b"}, {"credential_id", "c1"}, {"source_platform", ""}},
                                                   Json{{"id", "c"}, {"credential_id", "c2"}}})}};
    PlatformActions actions(host());
    r.confirmAnswer = false;
    actions.disconnectExternalPlatform(Json{{"id", "a"}, {"credential_id", "c1"}});
    ASSERT_EQ(r.alerts.size(), 1);
    // Record "a" names no platform, so the place for the name in the title stays empty. The text
    // promises that synced grades are kept but marked for checking again.
    EXPECT_EQ(r.alerts[0], QStringLiteral("断开 ？|将影响 2 门课程。已同步的历史成绩会保留，但标记为需要重新核验。|断开连接|取消"));
    EXPECT_TRUE(r.requests.empty());

    r.confirmAnswer = true;
    // No registry entry uses c9, so the count is 0, yet the disconnect still goes ahead. The
    // platform name comes from the record passed in.
    actions.disconnectExternalPlatform(Json{{"id", "gone"}, {"credential_id", "c9"}, {"source_platform", "WeBWorK"}});
    EXPECT_TRUE(r.alerts[1].startsWith(QStringLiteral("断开 WeBWorK？|将影响 0 门课程")));
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0], (Json{{"id", "gone"}, {"credential_id", "c9"}, {"action", "prepare_disconnect"}}));
    EXPECT_EQ(r.calls, QStringList({"disconnect 1 0"}));
}

TEST_F(PlatformActionsTest, AnAlertAnsweredLaterReadsTheGateAgain)
{
    // Keeps the question open, as a real alert would, so that things can change before the answer
    // arrives.
    r.holdAlert = true;
    const Json record{{"id", "g"}, {"credential_id", "c"}, {"password_credential_id", "p"}};
    {
        // The inner scope destroys the actions object while an alert is still unanswered.
        PlatformActions actions(host());
        actions.forgetSavedLogin(record);
        ASSERT_TRUE(r.pendingAnswer);
        // No lock is held while the question is open.
        EXPECT_TRUE(lockFree(checkLock()));
        r.writes = false; // switched off while the alert is open
        // The user agrees, but consent given to an older question does not replace the gate: it is
        // read again and the action ends with the read-only message.
        r.pendingAnswer(true);
        EXPECT_EQ(r.messages, QStringList({kReadOnly}));
        EXPECT_TRUE(r.requests.empty());
        EXPECT_TRUE(lockFree(checkLock()));
        r.writes = true;
        // Emptied so that the check after the disconnect proves a new alert opened, not that the
        // previous answer is still stored.
        r.pendingAnswer = {};
        actions.disconnectExternalPlatform(record);
        ASSERT_TRUE(r.pendingAnswer);
    }
    // The window went away before the answer came: nothing runs.
    r.pendingAnswer(true);
    EXPECT_TRUE(r.requests.empty());
}

TEST_F(PlatformActionsTest, ForgetTakesTheCheckLockAndReleasesItOnFailure)
{
    PlatformActions actions(host());
    actions.forgetSavedLogin(Json{{"id", "g"}}); // no saved password: nothing
    EXPECT_TRUE(r.alerts.isEmpty());

    const Json record{{"id", "g"}, {"credential_id", "c"}, {"password_credential_id", "p"}};
    // The test holds the check lock as a running check would, while checkRunning stays false; the
    // lock alone must lead to the refusal.
    const std::optional<int> check = tryExclusiveFileLock(checkLock());
    ASSERT_TRUE(check);
    actions.forgetSavedLogin(record);
    EXPECT_EQ(r.messages, QStringList({QStringLiteral("正在检查来源，请检查完成后再忘记登录信息。")}));
    EXPECT_TRUE(r.requests.empty());
    releaseFileLock(*check);

    // The engine refuses after the lock was taken, which is the path where a forgotten release
    // would block all later checks.
    r.replyOk = false;
    r.replyMessage = QStringLiteral("暂未保存，请稍后重试。");
    actions.forgetSavedLogin(record);
    ASSERT_EQ(r.requests.size(), 1u);
    // Both credential ids are sent, the one of the connection and the one of the saved password.
    EXPECT_EQ(r.requests[0], (Json{{"action", "prepare_forget_login"}, {"id", "g"}, {"credential_id", "c"},
                                   {"password_credential_id", "p"}}));
    EXPECT_EQ(r.messages.last(), QStringLiteral("暂未保存，请稍后重试。"));
    EXPECT_TRUE(lockFree(checkLock()));

    // On success the lock stays until the continuation releases it.
    r.replyOk = true;
    actions.forgetSavedLogin(record);
    EXPECT_FALSE(lockFree(checkLock()));
    ASSERT_TRUE(r.pendingRelease);
    r.pendingRelease();
    // A continuation may reach its release on more than one path, so calling it twice must not
    // fail or close a descriptor twice.
    r.pendingRelease(); // a second release is harmless
    EXPECT_TRUE(lockFree(checkLock()));
}

TEST_F(PlatformActionsTest, FreshConnection)
{
    PlatformActions actions(host());
    // Not generic: straight to begin_connection with a fresh attempt.
    actions.startFreshExternalConnection(Json{{"id", "w"}, {"reader_kind", "webwork"}, {"password_credential_id", "p"},
                                              {"saved_login", Json::object()}, {"resume_pending", true}});
    // The single request shows that a saved password makes no difference here: a reader that is
    // not generic does not forget anything first.
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(stringValue(r.requests[0], "action"), "begin_connection");
    // The middle digit is 1 because this attempt is fresh, unlike one begun by
    // openExternalConnection with false.
    EXPECT_EQ(r.calls, QStringList({"login 1 1 1"}));
    // The first attempt still holds the login lock; without this the next fresh start could not
    // get past it.
    actions.releaseConnectionLock();

    // A generic reader with a saved sign-in forgets its metadata first; a
    // failure shows the reply and opens nothing.
    r.replyOk = false;
    r.replyMessage = QStringLiteral("失败");
    actions.startFreshExternalConnection(Json{{"id", "g"}, {"reader_kind", "generic"}, {"credential_id", "c"},
                                              {"password_credential_id", "p"}});
    ASSERT_EQ(r.requests.size(), 2u);
    // Only the metadata request went out. Its failure ends the chain before begin_connection, so
    // the single login call from the first part is still the only one.
    EXPECT_EQ(stringValue(r.requests[1], "action"), "forget_login_metadata");
    EXPECT_EQ(r.messages, QStringList({"失败"}));
    EXPECT_EQ(r.calls.size(), 1);
    // Both saved sign-in keys go, whatever their value type, and the other fields stay.
    EXPECT_EQ(Json(removingSavedLoginKeys(Json{{"id", "g"}, {"saved_login", 1}, {"password_credential_id", "p"}})),
              (Json{{"id", "g"}}));
}

TEST_F(PlatformActionsTest, PrepareGenericFollowUps)
{
    PlatformActions actions(host());
    // After a successful preparation the registry record decides what follows; connected with
    // automatic connection on leads to a background check.
    r.registry = Json{{"connections", Json::array({Json{{"id", "g"}, {"automatic_connection", true}, {"state", "connected"}}})}};
    actions.prepareGenericPlatform("g");
    EXPECT_EQ(r.requests[0], (Json{{"action", "prepare_generic"}, {"id", "g"}}));
    EXPECT_EQ(r.messages, QStringList({"好"}));
    EXPECT_EQ(r.calls, QStringList({"check g"}));

    r.calls.clear();
    // With automatic connection off, the same record leads to a sign-in that is not fresh.
    r.registry["connections"][0]["automatic_connection"] = false;
    actions.prepareGenericPlatform("g");
    EXPECT_EQ(r.calls, QStringList({"login 1 0 1"})); // the login window, and its message shown first
    EXPECT_EQ(r.messages.size(), 2);
    // That sign-in took the login lock; it is given back before the next preparation.
    actions.releaseConnectionLock();

    r.calls.clear();
    // The changes add up on one record, so each step also shows precedence: this scope wins over
    // the sign-in that automatic_connection being off led to above.
    r.registry["connections"][0]["task_requirement_scope"] = "dated_requirement";
    actions.prepareGenericPlatform("g");
    EXPECT_EQ(r.calls, QStringList({"generic g"}));

    r.calls.clear();
    // The number 1 counts as set, and a pending resume wins over the scope that is still in the
    // record.
    r.registry["connections"][0]["resume_pending"] = 1;
    actions.prepareGenericPlatform("g");
    EXPECT_EQ(r.calls, QStringList({"resume g"}));

    r.calls.clear();
    // An id that the registry does not know gets no follow-up, since there is no record to choose
    // one from.
    actions.prepareGenericPlatform("missing");
    EXPECT_TRUE(r.calls.isEmpty());
}

} // namespace

namespace {

TEST(GenericNeedsReauthentication, StateAndSignInFailureTable)
{
    // Three states ask for a new sign-in by themselves. For "unavailable" and
    // "course_access_required" the last error decides: a sign-in failure such as "mfa_required"
    // counts, a network error or an empty one does not. "connected" outweighs an old sign-in
    // error, and readers that are not generic are excluded.
    struct Case {
        const char* reader;
        const char* state;
        const char* error;
        bool expected;
    };
    const Case cases[] = {
        {"generic", "authentication_required", "", true},
        {"generic", "expired", "", true},
        {"generic", "consent_required", "", true},
        {"generic", "connected", "mfa_required", false},
        {"generic", "unavailable", "mfa_required", true},
        {"generic", "course_access_required", "saved_login_locked", true},
        {"generic", "unavailable", "network_error", false},
        {"generic", "unavailable", "", false},
        {"webwork", "expired", "", false},
        {"", "authentication_required", "", false},
    };
    for (const Case& c : cases) {
        const Json record{{"reader_kind", c.reader}, {"state", c.state}, {"last_error", c.error}};
        EXPECT_EQ(genericNeedsReauthentication(record), c.expected) << c.reader << " " << c.state << " " << c.error;
    }
}

} // namespace
