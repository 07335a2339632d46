// The connection controller's platform actions without a browser: the
// disconnect retires the saved sessions before the engine forgets the
// connection, forgetting deletes the password before the engine forgets
// its metadata, each failure says so and stops, the check lock is let go on
// every path, and no login window is ever claimed.
#include "external/engine_connection_controller.h"
#include "platform/exclusive_file_lock.h"
#include "platform/serial_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace fw;

namespace {

// Runs the real controller against recorded services. Engine requests, vault deletions, messages
// and confirmation texts each go into a list, and the tests compare those lists to prove what
// happened, in what order, and what did not happen.
class EngineConnectionControllerTest : public ::testing::Test {
protected:
    EngineConnectionControllerTest()
    {
        QDir(dir.path()).mkpath(QStringLiteral("cache"));
        // Writes are switched on by default, because the actions tested here need them; one test
        // turns them off halfway.
        writeConfig(true);
    }

    // Truncates and rewrites the whole file, so it can be called again while a controller is in
    // use to change the setting under it.
    void writeConfig(bool writable)
    {
        QFile config(dir.filePath(QStringLiteral("config.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(Json{{"setup_complete", true}, {"daily_writes_enabled", writable}}.dump().c_str());
    }

    std::unique_ptr<EngineConnectionController> makeController()
    {
        EngineConnectionServices services;
        // Records the request, then answers on the main thread. Success is decided when the
        // request arrives, so changing the list of failing actions later does not alter a reply
        // already under way.
        services.runEngine = [this](const ExternalRuntime&, const Json& request, EngineSourceActionCompletion done) {
            requests.push_back(request);
            const QString action = stringValue(request, "action");
            runOnMainThread([done, ok = !failing.contains(action), action] { done(ok, "reply " + action); });
        };
        services.deleteVaultItem = [this](const QString& account) {
            // Guards the list because deletions may come from a worker thread. Tests read it
            // without the lock, which relies on waitFor having drained the queue first.
            std::lock_guard lock(guard);
            // Recorded before the refusal is thrown, so the list shows attempted deletions,
            // including the one that failed.
            deleted.append(account);
            if (account == refusedAccount)
                throw std::runtime_error("keychain refused");
        };
        auto controller = std::make_unique<EngineConnectionController>(ExternalRuntime{dir.path(), QStringLiteral("python3")},
                                                                       services);
        controller->onChange = [this](const QString& message) { messages.append(message); };
        // Answers within the call itself, so a refused confirmation has taken effect by the time
        // the action returns.
        controller->confirm = [this](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
            alerts.append(alert.message);
            answer(confirmAnswer);
        };
        return controller;
    }

    QStringList actions() const
    {
        QStringList names;
        for (const Json& request : requests)
            names.append(stringValue(request, "action"));
        return names;
    }

    // Looks for the message anywhere in the list, so one said earlier ends the wait at once. A
    // test that waits for the same text a second time must clear the list first.
    void waitFor(const QString& message)
    {
        // Waiting runs the event loop, without which replies meant for the main thread would never
        // arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages.contains(message); }, 60000))
            << "never said " << message.toStdString() << "; said " << messages.join(" | ").toStdString();
        // The message can come before the work behind it has ended. Draining the queue, and then
        // the events it posted, lets deletions and lock releases finish before anything is
        // asserted.
        waitForGlobalQueueIdle();
        QCoreApplication::processEvents();
    }

    // Tests the lock by taking it and letting it go straight away, so the check itself never
    // leaves it held.
    bool checkLockFree() const
    {
        const std::optional<int> fd = tryExclusiveFileLock(PlatformActions::checkLockPath(dir.path()));
        if (fd)
            releaseFileLock(*fd);
        return fd.has_value();
    }

    QTemporaryDir dir;
    std::vector<Json> requests;
    QStringList failing;
    std::mutex guard;
    QStringList deleted;
    QString refusedAccount;
    QStringList messages;
    QStringList alerts;
    bool confirmAnswer = true;
};

// These texts have to equal the controller's messages character for character, since waitFor
// compares whole entries.
const QString kCleanupUnfinished = QStringLiteral("已停止自动检查，但本机连接尚未清理完成。请检查系统授权后再次点断开。");
const QString kDeletionUnfinished = QStringLiteral("已停止使用保存的登录，但尚未删除完成。不会再自动填充；可稍后重试忘记登录信息。");

TEST_F(EngineConnectionControllerTest, DisconnectRetiresSessionsThenTellsTheEngine)
{
    auto controller = makeController();
    EXPECT_FALSE(controller->opensLoginWindows());
    // The empty retired id must be skipped, not sent to the vault. No registry file exists in this
    // test, so the sessions to delete come from this record alone.
    const Json record{{"id", "gs-1"}, {"source_platform", "Gradescope"}, {"credential_id", "gs-main"},
                      {"retired_credential_ids", Json::array({"gs-old", ""})}};
    controller->disconnectExternalPlatform(record);
    waitFor("reply disconnect_platform");
    EXPECT_EQ(alerts, QStringList({QStringLiteral("断开 Gradescope？")}));
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect", "disconnect_platform"}));
    // The retired ids are not passed on: the engine receives the action, the connection id and the
    // current credential.
    EXPECT_EQ(requests[1], (Json{{"action", "disconnect_platform"}, {"id", "gs-1"}, {"credential_id", "gs-main"}}));
    // Retired sessions go first and the current one last.
    EXPECT_EQ(deleted, QStringList({"gs-old", "gs-main"}));
    EXPECT_EQ(messages, QStringList({"reply prepare_disconnect", "reply disconnect_platform"}));
}

// A generic course connection entered through Canvas, with the saved
// session of its official launch kept under a key of its own.
Json launchedCourse(const char* id, int courseID, const char* credential)
{
    return Json{{"id", id},
                {"source_platform", "Mathmatize"},
                {"reader_kind", "generic"},
                {"credential_id", credential},
                {"course_id", courseID},
                {"entry_url", "https://canvas.school.example/courses/" + std::to_string(courseID) + "/external_tools/9"},
                {"official_launch_contract",
                 {{"launch_origin", "https://canvas.school.example"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", true}}}};
}

QString launchKey(const char* id)
{
    return QStringLiteral("official-launch.")
        + sha256Hex(QByteArray(id) + QByteArrayLiteral("|https://canvas.school.example"));
}

// Every course that shares the platform sign-in loses its saved sessions,
// not only the row that was pressed; a course with a sign-in of its own
// keeps them.
TEST_F(EngineConnectionControllerTest, DisconnectRetiresTheSessionsOfEveryAffectedCourse)
{
    Json pressed = launchedCourse("mm-1", 101, "mm-main");
    pressed["retired_credential_ids"] = Json::array({"mm-old-1"});
    Json sibling = launchedCourse("mm-2", 102, "mm-main");
    sibling["retired_credential_ids"] = Json::array({"mm-old-2"});
    // Has no retired ids, so it adds just its launch key to the expected deletions.
    const Json third = launchedCourse("mm-3", 103, "mm-main");
    // Same platform but a different credential, which is what keeps this course out of the
    // clean-up.
    Json other = launchedCourse("mm-9", 109, "mm-own");
    other["retired_credential_ids"] = Json::array({"mm-old-9"});
    // Shares the credential id but belongs to another platform, and adds nothing to the expected
    // list.
    const Json otherPlatform{{"id", "gs-1"}, {"source_platform", "Gradescope"}, {"credential_id", "mm-main"}};
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    QFile registry(dir.filePath(QStringLiteral("data/external_grade_state.json")));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    // Unaffected rows are mixed in between the affected ones, so the result cannot depend on them
    // being neighbours.
    registry.write(Json{{"connections", Json::array({pressed, other, sibling, otherPlatform, third})}}.dump().c_str());
    registry.close();

    auto controller = makeController();
    controller->disconnectExternalPlatform(pressed);
    waitFor("reply disconnect_platform");
    EXPECT_EQ(alerts, QStringList({QStringLiteral("断开 Mathmatize？")}));
    // For each course the order is retired ids, credential, launch key. mm-main is shared by three
    // courses but appears once, so after the first course the others add only what is their own.
    const QStringList retired{"mm-old-1", "mm-main", launchKey("mm-1"), "mm-old-2", launchKey("mm-2"),
                              launchKey("mm-3")};
    EXPECT_EQ(deleted.join(u' ').toStdString(), retired.join(u' ').toStdString());
    for (const QString& kept : {QStringLiteral("mm-own"), QStringLiteral("mm-old-9"), launchKey("mm-9")})
        EXPECT_FALSE(deleted.contains(kept)) << kept.toStdString();
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect", "disconnect_platform"}));
}

TEST_F(EngineConnectionControllerTest, DisconnectStopsWhereItCannotFinish)
{
    auto controller = makeController();
    const Json record{{"id", "gs-1"}, {"credential_id", "gs-main"}};
    // The engine refuses to prepare: nothing is deleted.
    failing = {"prepare_disconnect"};
    controller->disconnectExternalPlatform(record);
    waitFor("reply prepare_disconnect");
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect"}));

    // A session that cannot be deleted keeps the engine's record.
    failing.clear();
    // The engine agrees to prepare this time, but the vault refuses. disconnect_platform must then
    // not be sent, because the engine's record is what a later attempt needs to find the session
    // again.
    refusedAccount = "gs-main";
    controller->disconnectExternalPlatform(record);
    waitFor(kCleanupUnfinished);
    EXPECT_EQ(actions(), QStringList({"prepare_disconnect", "prepare_disconnect"}));

    // Cancelled: nothing at all.
    confirmAnswer = false;
    // Cleared so that the emptiness check below speaks of the cancelled attempt alone. The request
    // count stays at the two from before.
    messages.clear();
    controller->disconnectExternalPlatform(record);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EngineConnectionControllerTest, ForgetDeletesThePasswordThenTheMetadata)
{
    auto controller = makeController();
    const Json record{{"id", "g"}, {"reader_kind", "generic"}, {"credential_id", "g-main"},
                      {"password_credential_id", "password.0E8D2A9C-1111-4222-8333-944455556666"}};
    controller->forgetSavedLogin(record);
    waitFor("reply forget_login_metadata");
    EXPECT_EQ(alerts, QStringList({QStringLiteral("忘记此平台的登录信息？")}));
    EXPECT_EQ(actions(), QStringList({"prepare_forget_login", "forget_login_metadata"}));
    // The second request has to equal the first in everything but the action, so both steps name
    // the same login.
    Json expected = requests[0];
    expected["action"] = "forget_login_metadata";
    EXPECT_EQ(requests[1], expected);
    // Just the password entry goes; the session g-main stays, unlike in a disconnect.
    EXPECT_EQ(deleted, QStringList({stringValue(record, "password_credential_id")}));
    EXPECT_TRUE(checkLockFree());

    // The password cannot be deleted: the engine is not told, the lock goes.
    refusedAccount = stringValue(record, "password_credential_id");
    controller->forgetSavedLogin(record);
    waitFor(kDeletionUnfinished);
    // The third entry is the new prepare, and no second forget_login_metadata follows it.
    EXPECT_EQ(actions(), QStringList({"prepare_forget_login", "forget_login_metadata", "prepare_forget_login"}));
    EXPECT_TRUE(checkLockFree());

    // The engine refuses to prepare: nothing is deleted, the lock goes.
    refusedAccount.clear();
    // Attempts from the earlier rounds, the refused one included, are still in the list and would
    // hide whether this round deleted anything.
    deleted.clear();
    failing = {"prepare_forget_login"};
    // This reply was already given in the rounds above, so without clearing, the wait would end
    // before the new one arrives.
    messages.clear();
    controller->forgetSavedLogin(record);
    waitFor("reply prepare_forget_login");
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(checkLockFree());
}

TEST_F(EngineConnectionControllerTest, WritesSwitchedOffBeforeTheLastStepSayReadOnlyAndReleaseTheLock)
{
    auto controller = makeController();
    const Json record{{"id", "g"}, {"credential_id", "g-main"}, {"password_credential_id", "password.x"}};
    // The configuration changes while the engine prepares.
    controller->forgetSavedLogin(record);
    // The setting is read again after the first step: the prepare request goes out, but the
    // metadata request does not. The lock has to be released on this early exit as well.
    writeConfig(false);
    waitFor(QStringLiteral("只读浏览未开启数据写入。"));
    EXPECT_EQ(actions(), QStringList({"prepare_forget_login"}));
    EXPECT_TRUE(checkLockFree());
}

TEST_F(EngineConnectionControllerTest, ConnectingEndsWithTheEnginesAnswerAndFreesTheLoginLock)
{
    auto controller = makeController();
    controller->openExternalConnection(Json{{"id", "w"}}, false);
    waitFor("reply begin_connection");
    // Being able to take the login lock shows that the connection attempt let it go. It is
    // released again at once so that the check below does not meet a lock held by the test.
    const std::optional<int> fd = tryExclusiveFileLock(PlatformActions::loginLockPath(dir.path()));
    ASSERT_TRUE(fd);
    releaseFileLock(*fd);
    bool checked = false;
    controller->startBackgroundCheck(QStringLiteral("w"), true, [&] { checked = true; });
    // Read with no event loop in between, so the completion must have run before
    // startBackgroundCheck returned.
    EXPECT_TRUE(checked);
}

} // namespace
