// The first connection against the stand-in engine: the checks that stop
// before any engine run, the run itself with success, refusal and failure,
// a launch that cannot start, and the progress polling on the fake clock.
#include "first_run_fixture.h"

#include "../core/temp_bundle.h"
#include "app/background_sync_installer.h"
#include "app/first_run/canvas_connection.h"
#include "app/first_run/setup_messages.h"
#include "app/first_run/setup_process.h"
#include "app/first_run/setup_progress.h"
#include "core/canvas_host.h"
#include "platform/bundle.h"
#include "support/recording_agent_manager.h"
#include "support/temp_project.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace fw {
namespace {

using namespace std::chrono_literals;
using test::FirstRunTest;
using test::RecordedResult;
using test::ScopedEnv;

// The token is searched for literally in arguments, environment values and files, so it has to be
// a text that nothing else there would contain. The origin is the normalized form that accepted
// addresses are expected to end up in.
const QString kToken = QStringLiteral("7~StandInToken0123456789abcdefABCDEF");
const QString kOrigin = QStringLiteral("https://canvas.school.example");

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class FirstRunFlowTest : public FirstRunTest {
protected:
    // Writes the scenario the stand-in reads and points it there.
    static std::optional<ScopedEnv> useScenario(const test::TempProject& folder, const Json& beta)
    {
        folder.writeJson(QStringLiteral("scenario.json"), Json{{"beta_support", beta}});
        // The caller has to hold the result for as long as the engine may run, since the guard
        // owns the setting. Building it in place spares moving or copying the guard into the
        // optional.
        return std::optional<ScopedEnv>(std::in_place, "FERNWHISTLE_STANDIN_SCENARIO",
                                        folder.filePath(QStringLiteral("scenario.json")).toUtf8());
    }

    // Files of the project folder whose bytes hold the text.
    QStringList filesHolding(const QString& needle) const
    {
        QStringList found;
        // Hidden files and subfolders are included, so a stray copy of the token in a dot file
        // would be found too. Paths are returned relative to the project, which lets a test
        // compare them with fixed names.
        QDirIterator it(project.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle.toUtf8()))
                found.append(QDir(project.path()).relativeFilePath(path));
        }
        return found;
    }

    void waitUntilIdle(WhistleStore& store)
    {
        // The wait keeps the event loop running, which the engine's result needs to reach the
        // store. A time-out fails the test but returns only from this helper.
        ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.connecting(); }, kWaitMs));
    }

    // As a member, this is set before SetUp creates anything and stays until the fixture goes, so
    // every engine run of a test sees the same day.
    ScopedEnv today{"FERNWHISTLE_STANDIN_TODAY", "2026-09-14"};
};

TEST_F(FirstRunFlowTest, RejectedAddressOrTokenStartsNothing)
{
    struct Case {
        QString url;
        QString token;
        QString message;
    };
    const QString hostRule = canvasHostRuleMessage();
    // A bare host name is accepted, but a scheme must be lower-case https. The case with both
    // fields wrong expects the address message, which fixes the order of the checks, and a token
    // of white space counts as missing.
    const Case cases[] = {
        {QStringLiteral("not a valid origin"), kToken, hostRule},
        {QStringLiteral("http://canvas.school.example"), kToken, hostRule},
        {QStringLiteral("HTTPS://canvas.school.example"), kToken, hostRule},
        {QString(), kToken, hostRule},
        // The address is checked first.
        {QStringLiteral("canvas"), QString(), hostRule},
        {QStringLiteral("canvas.school.example"), QString(), text(setup::kTokenMissingMessage)},
        {QStringLiteral("canvas.school.example"), QStringLiteral(" \n\t "), text(setup::kTokenMissingMessage)},
    };
    auto store = makeStore();
    for (const Case& c : cases) {
        // Cleared for each case, so that a message left by the one before cannot satisfy the
        // check.
        store->setSetupMessage(std::nullopt);
        store->setSetupURL(c.url);
        store->setSetupToken(c.token);
        connectCanvas(*store);
        EXPECT_EQ(store->setupMessage(), std::optional<QString>(c.message)) << c.url.toStdString();
        EXPECT_FALSE(store->connecting());
        // This holds even where only the token is wrong: the valid "canvas.school.example" is not
        // rewritten to its full origin until both checks pass.
        EXPECT_EQ(store->setupURL(), c.url) << "the typed address stays as typed";
        EXPECT_EQ(store->setupToken(), c.token);
    }
    // Gives a run started by mistake some time to leave a result or a progress document before
    // their absence is checked.
    QTest::qWait(50);
    EXPECT_TRUE(telemetry->results.empty());
    EXPECT_FALSE(QFileInfo::exists(store->documentURL(text(setup::kProgressDocument))));
    EXPECT_TRUE(store->setupNeeded());
}

TEST_F(FirstRunFlowTest, LaunchIsTheModuleWithTheTokenOnlyInTheRequest)
{
    auto store = makeStore();
    // The leading blank shows whether the token is trimmed on its way. The searches below use the
    // token without it, so they would find either form.
    const SetupLaunch launch = makeSetupLaunch(*store, kOrigin, QStringLiteral(" ") + kToken);
    EXPECT_EQ(launch.program, store->python());
    // The whole list is compared, so an added, dropped or reordered argument fails here.
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("-B"), QStringLiteral("-s"),
                                             Bundle::resourcesPath() + QStringLiteral("/engine/beta_support.pyc")}));
    // Arguments and environment are both searched because a child process receives them besides
    // its request, and arguments show up in process listings.
    for (const QString& argument : launch.arguments)
        EXPECT_FALSE(argument.contains(kToken));
    for (auto it = launch.environment.cbegin(); it != launch.environment.cend(); ++it)
        EXPECT_FALSE(it.value().contains(kToken)) << it.key().toStdString();
    EXPECT_EQ(launch.environment.value(QStringLiteral("FERNWHISTLE_HOME")), project.path());
    // The token travels exactly as held; only the emptiness test trims it.
    EXPECT_EQ(parseJsonObject(launch.request),
              std::optional<Json>(Json{{"url", kOrigin.toStdString()}, {"token", (" " + kToken).toStdString()}}));
}

TEST_F(FirstRunFlowTest, SuccessfulConnectionEndsSetupAfterTheReload)
{
    auto store = makeStore();
    ASSERT_TRUE(store->setupNeeded());
    store->setSetupMessage(text(setup::kConnectionFailedMessage)); // left from an earlier attempt
    store->setSetupURL(QStringLiteral("  Canvas.School.EXAMPLE:443/ "));
    store->setSetupToken(kToken);

    // The engine's success empties the token while setup is still needed;
    // setup ends only with the reload that follows.
    std::optional<bool> setupNeededAtTokenCleared;
    // Both optionals stay empty unless their signal arrives in the expected state, so the
    // comparisons below also prove that each moment took place.
    std::optional<QString> tokenAtSetupEnd;
    QObject::connect(store.get(), &WhistleStore::setupTokenChanged, store.get(), [&] {
        if (store->setupToken().isEmpty())
            setupNeededAtTokenCleared = store->setupNeeded();
    });
    QObject::connect(store.get(), &WhistleStore::setupNeededChanged, store.get(), [&] {
        if (!store->setupNeeded())
            tokenAtSetupEnd = store->setupToken();
    });

    // The call returns while the engine is still running. The checks right after it therefore see
    // the state set at the start: normalized address, old message gone, first stage shown.
    connectCanvas(*store);
    EXPECT_EQ(store->setupURL(), kOrigin);
    EXPECT_EQ(store->setupMessage(), std::nullopt);
    EXPECT_TRUE(store->connecting());
    EXPECT_EQ(store->setupStage(), text(setup::kFirstStage));

    // A second connect action while connecting does nothing, not even a check.
    store->setSetupURL(QStringLiteral("not a valid origin"));
    // With the checks run, this address would bring up the host rule message. The message staying
    // empty shows that the call returned before them.
    connectCanvas(*store);
    EXPECT_EQ(store->setupMessage(), std::nullopt);
    store->setSetupURL(kOrigin);

    // Waits for the end of setup and not of the engine run, because the reload in between is what
    // adopts the documents.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->setupNeeded(); }, kWaitMs));
    EXPECT_EQ(setupNeededAtTokenCleared, std::optional<bool>(true));
    EXPECT_EQ(tokenAtSetupEnd, std::optional<QString>(QString()));
    EXPECT_FALSE(store->connecting());
    EXPECT_TRUE(store->setupToken().isEmpty());
    // The fake clock is not advanced in this test, so the time of the sync can be compared
    // exactly.
    EXPECT_EQ(store->justSynced(), std::optional<QDateTime>(clock.now()));
    EXPECT_FALSE(store->generation().isEmpty()) << "the reload adopted the first documents";
    EXPECT_EQ(telemetry->results, (std::vector<RecordedResult>{{QStringLiteral("success"), std::nullopt}}));
    // The background sync is installed for the newly set-up project.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !installs->snapshot().empty(); }, kWaitMs));
    // One entry with the value true means that switching on was asked for exactly once up to here.
    // The request comes from a worker thread, hence the wait above and the locked snapshot.
    EXPECT_EQ(installs->snapshot(), std::vector<bool>{true});

    const Json config = project.readJson(QStringLiteral("config.json"));
    EXPECT_EQ(config.value("setup_complete", false), true);
    EXPECT_EQ(stringValue(config, "canvas_base_url"), kOrigin);
    struct stat info {};
    ASSERT_EQ(::stat(project.filePath(QStringLiteral("secrets/canvas_token")).toLocal8Bit().constData(), &info), 0);
    // The mask keeps the special bits along with the permissions, so only plain read and write for
    // the owner passes.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The engine's own token file is the only place the token was written.
    EXPECT_EQ(filesHolding(kToken), QStringList{QStringLiteral("secrets/canvas_token")});
}

TEST_F(FirstRunFlowTest, RefusedOrFailedRunsReturnToTheFormWithAMessage)
{
    struct Case {
        const char* name;
        Json scenario;
        QString message;
    };
    const QString fallback = text(setup::kConnectionFailedMessage);
    // Success needs a reply with a real boolean and an exit status of zero: the text "true" fails,
    // and so does a success reply with exit status 3. Error text from the engine is shown as
    // given, except that the token in it is replaced by a mark. Whatever brings no usable text
    // gets the fallback.
    const Case cases[] = {
        {"401 refusal", {{"refuse", "401"}}, QStringLiteral("Canvas 地址或 Token 无效。")},
        {"refusal without error text", {{"refuse", "silent"}}, fallback},
        {"engine failure without a reply", {{"fail", true}}, fallback},
        {"success reply with a failing exit", {{"exit_status", 3}}, fallback},
        {"success given as a text", {{"reply", R"({"success": "true"})"}}, fallback},
        {"reply that is not JSON", {{"reply", "Traceback (most recent call last)"}}, fallback},
        {"error text echoing the token", {{"error", ("HTTP 401 for token " + kToken).toStdString()}},
         QStringLiteral("HTTP 401 for token •••")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempProject folder;
        // The recorder belongs to the fixture and outlives each case, unlike the folder and the
        // store, so its results have to be emptied for the exact comparison below.
        telemetry->results.clear();
        const auto scenario = useScenario(folder, c.scenario);
        auto store = makeStore(folder);
        store->setSetupURL(QStringLiteral("canvas.school.example"));
        store->setSetupToken(kToken);
        connectCanvas(*store);
        // Proves that the address and token checks passed, so the message below comes from the run
        // itself.
        ASSERT_TRUE(store->connecting());
        waitUntilIdle(*store);

        EXPECT_EQ(store->setupMessage(), std::optional<QString>(c.message));
        EXPECT_EQ(store->setupToken(), kToken) << "the token stays for another try";
        EXPECT_EQ(store->setupURL(), kOrigin);
        EXPECT_TRUE(store->setupNeeded());
        EXPECT_TRUE(installs->snapshot().empty());
        // The kind is "unknown" for every case, the 401 refusal included; the details go to the
        // form and not to telemetry.
        EXPECT_EQ(telemetry->results,
                  (std::vector<RecordedResult>{{QStringLiteral("failure"), QStringLiteral("unknown")}}));
    }
}

TEST_F(FirstRunFlowTest, InterpreterThatCannotStartReportsALaunchFailure)
{
    test::TempBundle bundle; // no Runtime: the bundle's interpreter is missing
    auto store = makeStore();
    // Guards the premise: with an interpreter present the run would start and the test would
    // exercise another failure.
    ASSERT_FALSE(QFileInfo::exists(store->python()));
    store->setSetupURL(kOrigin);
    store->setSetupToken(kToken);
    connectCanvas(*store);
    waitUntilIdle(*store);
    // A failed start has its own message, apart from the fallback for a failed run, while
    // telemetry records the two alike.
    EXPECT_EQ(store->setupMessage(), std::optional<QString>(text(setup::kLaunchFailedMessage)));
    EXPECT_TRUE(store->setupNeeded());
    EXPECT_EQ(telemetry->results,
              (std::vector<RecordedResult>{{QStringLiteral("failure"), QStringLiteral("unknown")}}));
}

TEST_F(FirstRunFlowTest, WithoutATelemetryClientNothingIsRecorded)
{
    // Takes away the client that SetUp installed. The fixture still holds the recorder, so the
    // test can see that nothing reached it.
    setConnectionTelemetry({});
    const auto scenario = useScenario(project, {{"refuse", "network"}});
    auto store = makeStore();
    store->setSetupURL(kOrigin);
    store->setSetupToken(kToken);
    connectCanvas(*store);
    waitUntilIdle(*store);
    // The engine's own error text shows that a run took place and failed, so the empty record is
    // not merely the lack of a run.
    EXPECT_EQ(store->setupMessage(), std::optional<QString>(QStringLiteral("网络连接失败，请稍后重试。")));
    EXPECT_TRUE(telemetry->results.empty());
}

// A read-only project may still be connected, but the installer refuses
// the agents itself: nothing of the app is copied and no unit is written.
TEST_F(FirstRunFlowTest, AReadOnlyProjectGetsNoAgentsAfterItsFirstConnection)
{
    // Home points into a temporary folder, so the places searched below belong to this test and
    // not to the user running it.
    test::TempProject home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    auto normalLayout = ScopedEnv::unset("FERNWHISTLE_TESTING");
    test::RecordingAgentManager manager;
    // Passes the app's real installer in place of the recording one, since the refusal under test
    // is the installer's own.
    auto store = makeStore(project, Json{{"product_name", "Fernwhistle"}, {"daily_writes_enabled", false}},
                           installBackgroundSync);
    store->setSetupURL(kOrigin);
    store->setSetupToken(kToken);
    connectCanvas(*store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->setupNeeded(); }, kWaitMs));
    // Setup ends before the installer has answered. Its refusal can be read from the store only
    // when the schedule is no longer busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->scheduleBusy(); }, kWaitMs));

    EXPECT_EQ(store->error(), std::optional<QString>(QStringLiteral("只读浏览不更改后台同步。")));
    EXPECT_TRUE(manager.commands.isEmpty());
    // The last entry is the place Qt uses for configuration in its test mode, so a unit written
    // under either layout would be found.
    for (const char* place : {".local/lib", ".config/systemd", ".qttest/config/systemd"})
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QString::fromLatin1(place)))) << place;
    EXPECT_FALSE(project.readJson(QStringLiteral("config.json")).contains("launch_agent_label"));
}

// Drives the polling without an engine: the tests set the connecting state and write the progress
// document themselves, so each poll has a known input.
class SetupProgressTest : public FirstRunTest {
protected:
    void writeProgress(const QByteArray& bytes) { project.writeFile(QStringLiteral("data/setup_progress.json"), bytes); }

    // One poll: the clock reaches it, the document is read off the main
    // thread, and the result is applied (which arms the next poll).
    void pollOnce(WhistleStore& store, int pendingAfter)
    {
        clock.advance(1000ms);
        // The fired timer leaves the count and the next poll adds one when the result is applied.
        // Reaching the expected count thus means that the read is finished, even where the stage
        // does not change and could not be waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.activeTimerCount() == pendingAfter; }, kWaitMs));
        QCoreApplication::processEvents();
        (void)store;
    }
};

TEST_F(SetupProgressTest, StageFollowsTheDocumentOncePerSecondWhileConnecting)
{
    auto store = makeStore();
    // The store keeps timers of its own, so the counts below are taken relative to this one.
    const int idleTimers = clock.activeTimerCount();
    // Set by hand, because a poll that finds the store not connecting ends the chain.
    store->setConnecting(true);
    store->setSetupStage(text(setup::kFirstStage));
    writeProgress(R"({"message": "正在读取课程"})");

    scheduleSetupPoll(*store);
    EXPECT_EQ(clock.activeTimerCount(), idleTimers + 1);
    // Together with the single millisecond below this makes exactly 1,000, which pins the interval
    // from both sides.
    clock.advance(999ms);
    QTest::qWait(20);
    EXPECT_EQ(store->setupStage(), text(setup::kFirstStage)) << "no poll before a second has passed";

    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->setupStage() == QStringLiteral("正在读取课程"); }, kWaitMs));

    struct Step {
        QByteArray document; // empty: no file
        QString stage;
    };
    // The order matters, as each unchanged case is judged by the stage before it: "Step 3 of 5"
    // has to outlast three bad reads. An object without a usable message is a valid read and
    // empties the stage.
    const Step steps[] = {
        {R"({"message": "正在整理任务"})", QStringLiteral("正在整理任务")},
        {R"({"message": "Step 3 of 5"})", QStringLiteral("Step 3 of 5")},
        {"{broken", QStringLiteral("Step 3 of 5")},        // unreadable: unchanged
        {R"(["a list"])", QStringLiteral("Step 3 of 5")},  // not an object: unchanged
        {QByteArray(), QStringLiteral("Step 3 of 5")},     // missing: unchanged
        {R"({"message": 42})", QString()},                 // not a text: empty
        {R"({"stage": "x"})", QString()},                  // no message: empty
        {R"({"message": "正在完成首次同步"})", QStringLiteral("正在完成首次同步")},
    };
    for (const Step& step : steps) {
        // Removed before each step, so that an empty document really means a missing file and not
        // the previous step's content.
        QFile::remove(project.filePath(QStringLiteral("data/setup_progress.json")));
        if (!step.document.isEmpty())
            writeProgress(step.document);
        pollOnce(*store, idleTimers + 1);
        EXPECT_EQ(store->setupStage(), step.stage) << step.document.toStdString();
    }

    // The connection ends: the pending poll finds it over and arms nothing.
    store->setConnecting(false);
    // The new text differs from the stage on show, so a poll that still applied its read would be
    // noticed.
    writeProgress(R"({"message": "正在读取课程"})");
    clock.advance(1000ms);
    QTest::qWait(50);
    EXPECT_EQ(clock.activeTimerCount(), idleTimers);
    EXPECT_EQ(store->setupStage(), QStringLiteral("正在完成首次同步"));
}

TEST_F(SetupProgressTest, PollingEndsWithTheStore)
{
    auto store = makeStore();
    store->setConnecting(true);
    writeProgress(R"({"message": "正在读取课程"})");
    scheduleSetupPoll(*store);
    // Turns null when the store is destroyed, which is how a late result can tell that its store
    // is gone.
    const QPointer<WhistleStore> weak(store.get());
    store.reset();
    // Zero and not the idle count, since the store's own timers end with it as well.
    EXPECT_EQ(clock.activeTimerCount(), 0) << "the pending poll went with the store";
    clock.advance(1000ms);
    // Called directly to play a read that finishes after the store: it has to return without
    // touching the store or arming another poll.
    applySetupProgress(weak, Json{{"message", "x"}}); // a read that comes back late
    QTest::qWait(20);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace fw
