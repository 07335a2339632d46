// Source map actions and the coverage diagnostics rebuild against the
// stand-in engine.
#include "core/engine/engine_environment.h"
#include "platform/bundle.h"
#include "support/fake_clock.h"
#include "support/temp_project.h"
#include "ui/main/settings/coverage_diagnostics_rebuild.h"
#include "ui/main/settings/source_map_actions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace fw;
using namespace fw::test;

namespace {

// What the follow-up asked of the controller, in order.
struct Recorder {
    // One entry per call, the operation first and then its argument, as in "check g", so a single
    // list comparison covers both the choice and the order.
    QStringList calls;
    Json registry = Json::object();

    SourceMapConnectionServices services(bool reauthenticate = false)
    {
        // The callbacks capture this recorder, so it must outlive the services and stay where it
        // is. The registry is read when asked for, which lets a test replace it between calls.
        SourceMapConnectionServices result;
        result.loadExternalGradeState = [this] { return registry; };
        // The answer is the same for whichever connection is asked about.
        result.needsReauthentication = [reauthenticate](const Json&) { return reauthenticate; };
        result.openExternalConnection = [this](const Json& connection, bool fresh) {
            // The flag is written as a number: "open g 0" is an ordinary open, "open g 1" would be
            // a fresh one.
            calls << QStringLiteral("open %1 %2").arg(stringValue(connection, "id")).arg(fresh);
        };
        result.startUserBackgroundCheck = [this](const QString& id) { calls << QStringLiteral("check ") + id; };
        result.resumePendingConnections = [this](const QString& id) { calls << QStringLiteral("resume ") + id; };
        result.prepareGenericConnection = [this](const QString& id) { calls << QStringLiteral("prepare ") + id; };
        result.startFreshExternalConnection = [this](const Json& connection) {
            calls << QStringLiteral("fresh ") + stringValue(connection, "id");
        };
        result.onChange = [this](const QString& message) { calls << QStringLiteral("message ") + message; };
        return result;
    }
};

TEST(SourceMapActions, FollowUpChoosesOneControllerOperation)
{
    // The cases fix which field wins. An automatic connection is checked when the flag is true or
    // 1, but the text "true" does not count, and a needed sign-in turns the check into an open. A
    // pending resume is resumed when unavailable but opened when expired. A record with only an id
    // is opened.
    struct Case {
        Json connection;
        bool reauthenticate;
        const char* expected;
    } cases[] = {
        {{{"id", "g"}, {"automatic_connection", true}, {"state", "error"}}, false, "check g"},
        {{{"id", "g"}, {"automatic_connection", 1}, {"state", "connected"}}, false, "check g"},
        {{{"id", "g"}, {"automatic_connection", "true"}, {"state", "connected"}}, false, "open g 0"},
        {{{"id", "g"}, {"automatic_connection", true}, {"state", "connected"}}, true, "open g 0"},
        {{{"id", "g"}, {"resume_pending", true}, {"state", "expired"}}, false, "open g 0"},
        {{{"id", "g"}, {"resume_pending", true}, {"state", "unavailable"}}, false, "resume g"},
        {{{"id", "g"}, {"task_requirement_scope", "dated_requirement"}}, false, "prepare g"},
        {{{"id", "g"}}, false, "open g 0"},
    };
    for (const Case& item : cases) {
        Recorder recorder;
        // The wanted record comes second, so a lookup that simply took the first one would fail.
        recorder.registry = Json{{"connections", {Json{{"id", "other"}}, item.connection}}};
        genericPreparationFollowUp(recorder.services(item.reauthenticate), QStringLiteral("g"), true, QStringLiteral("准备完成"));
        // The whole list is compared, so the message must come first and exactly one operation
        // must follow it.
        EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("message 准备完成"), QString::fromUtf8(item.expected)}))
            << item.connection.dump();
    }
}

TEST(SourceMapActions, FailureOnlyForwardsTheMessageAndUnknownIdsDoNothing)
{
    Recorder recorder;
    recorder.registry = Json{{"connections", {Json{{"id", "g"}, {"automatic_connection", true}, {"state", "error"}}}}};
    // On success this record would lead to "check g", as in the first case above; the false
    // argument alone holds that back.
    genericPreparationFollowUp(recorder.services(), QStringLiteral("g"), false, QStringLiteral("失败"));
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("message 失败")});

    recorder.calls.clear();
    // Ids match by exact case: "G" does not find "g", so the message is passed on and nothing
    // follows.
    genericPreparationFollowUp(recorder.services(), QStringLiteral("G"), true, QStringLiteral("ok"));
    freshSourceConnection(recorder.services(), QStringLiteral("missing"));
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("message ok")});

    // The same call with a known id does act, so the silence above came from the id.
    freshSourceConnection(recorder.services(), QStringLiteral("g"));
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("fresh g"));
    // A registry whose "connections" is not a list of documents has no connection.
    recorder.registry = Json{{"connections", "g"}};
    EXPECT_EQ(registryConnection(recorder.registry, QStringLiteral("g")), std::nullopt);
}

// Whether an engine process runs the rebuild in the project folder, found
// through /proc (its command line and working directory).
bool rebuildRunningIn(const QString& project)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        // Only the folders named by a number belong to processes; the others in /proc are skipped.
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // A process may end between the listing and this open, which then fails and is skipped.
        // Arguments are separated by zero bytes, so the option is searched for in the raw bytes.
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("--rebuild-coverage-diagnostics"))
            continue;
        // The cwd entry is a symbolic link, so it is resolved before comparing, and the project
        // path given must itself be free of links. The folder check keeps a rebuild for another
        // project from counting.
        if (QFileInfo(QStringLiteral("/proc/") + entry + QStringLiteral("/cwd")).canonicalFilePath() == project)
            return true;
    }
    return false;
}

class CoverageRebuild : public ::testing::Test {
protected:
    CoverageRebuild()
    {
        project.writeConfig(Json{{"setup_complete", true}});
    }

    ExternalRuntime runtime() const
    {
        return ExternalRuntime{project.path(), bundledInterpreterPath(Bundle::resourcesPath())};
    }

    void useScenario(const Json& scenario)
    {
        project.writeJson(QStringLiteral("scenario.json"), scenario);
        // Call this before start(), since a process takes its environment when it is launched.
        scenarioEnv.emplace("FERNWHISTLE_STANDIN_SCENARIO", project.filePath(QStringLiteral("scenario.json")).toUtf8());
    }

    // Starts a rebuild; the result arrives through the event loop.
    void start(ExternalRuntime given)
    {
        // The time limit runs on the fake clock while the engine process runs in real time, so a
        // slow machine cannot trip the limit by itself.
        regenerateCoverageDiagnostics(given, [this](bool ok) { result = ok; }, clock);
    }

    // The minute is real time and only bounds a test that hangs; the wait ends as soon as a result
    // is there.
    bool waitForResult() { return QTest::qWaitFor([this] { return result.has_value(); }, 60'000); }

    TempProject project;
    FakeClock clock;
    std::optional<ScopedEnv> scenarioEnv;
    // Empty means not answered yet, which the tests keep apart from false, a failed rebuild.
    std::optional<bool> result;
};

TEST_F(CoverageRebuild, SuccessWritesTheReportAndCancelsTheLimit)
{
    start(runtime());
    EXPECT_FALSE(result.has_value()); // never answered from inside the call
    // The one timer is the time limit; it must be gone once the result is in.
    EXPECT_EQ(clock.activeTimerCount(), 1);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result, true);
    EXPECT_EQ(clock.activeTimerCount(), 0);
    const Json report = project.readJson(QStringLiteral("data/coverage_diagnostics.json"));
    EXPECT_EQ(report["schema_version"], 1);
    EXPECT_EQ(stringValue(report, "version").size(), 64);
    const JsonList courses = dictionaryArrayValue(report, "courses");
    ASSERT_FALSE(courses.empty());
    const JsonList sources = dictionaryArrayValue(courses[0], "sources");
    ASSERT_FALSE(sources.empty());
    // Each source's detail_key names its own file: a key "abc" would need
    // data/coverage_diagnostics_details/abc.json.
    EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral("data/coverage_diagnostics_details/")
                                               + stringValue(sources[0], "detail_key") + QStringLiteral(".json"))));
}

TEST_F(CoverageRebuild, NonZeroExitIsFailure)
{
    useScenario(Json{{"exit_status", 3}});
    start(runtime());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result, false);
}

TEST_F(CoverageRebuild, StoppedAfterTenSecondsOnTheClock)
{
    useScenario(Json{{"delay_seconds", 120}});
    start(runtime());
    // The clock may move only once the process is seen running; otherwise finding it gone at the
    // end would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return rebuildRunningIn(project.path()); }, 60'000));
    // One millisecond short of the limit, nothing may happen yet. The event pass that follows
    // gives an early answer the chance to show itself.
    clock.advance(kCoverageRebuildLimit - std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(rebuildRunningIn(project.path()));
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result, false);
    // By the time the failure is reported the process must already be gone, not merely asked to
    // stop.
    EXPECT_FALSE(rebuildRunningIn(project.path()));
    EXPECT_FALSE(QFile::exists(project.filePath(QStringLiteral("data/coverage_diagnostics.json"))));
}

TEST_F(CoverageRebuild, ReadOnlyProjectAnswersAtOnceWithoutAProcess)
{
    // Replaces the config from the constructor, now with daily writes turned off.
    project.writeConfig(Json{{"setup_complete", true}, {"daily_writes_enabled", false}});
    start(runtime());
    // Unlike the other failures, this one arrives inside the call, so a caller must be ready for
    // its callback to run before the call returns.
    EXPECT_EQ(result, false); // synchronously
    EXPECT_EQ(clock.activeTimerCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(project.filePath(QStringLiteral("data/coverage_diagnostics.json"))));
}

TEST_F(CoverageRebuild, RegenerateActionRunsWithTheStoresRuntime)
{
    // The action needs only project() and python() from the store, so this small struct can take
    // the real one's place.
    struct FakeStore {
        QString projectPath;
        QString interpreter;
        const QString& project() const { return projectPath; }
        const QString& python() const { return interpreter; }
    } store{project.path(), runtime().python};
    // The action is given no clock, so the fake one is installed before the call.
    clock.install();
    regenerateDiagnosticsAction(store, [this](bool ok) { result = ok; });
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result, true);
    EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral("data/coverage_diagnostics.json"))));
}

TEST_F(CoverageRebuild, MissingInterpreterFailsThroughTheEventLoop)
{
    ExternalRuntime missing = runtime();
    // Only the interpreter path is wrong, so the failure comes from launching the process.
    missing.python = project.filePath(QStringLiteral("no-such-python"));
    start(missing);
    // A launch that fails must still answer later through the event loop, and must cancel the
    // limit as a finished run does.
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result, false);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
