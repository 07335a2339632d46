/*
 * Runs the external worker's delegate inside the test process, with its controller, browser,
 * vault, clock, output and exit replaced through the services it is given. In the controller modes
 * a recording controller logs the requested operation, and the run ends through its completion or
 * a watchdog driven by the fake clock. In the observation mode a run goes from the vault to the
 * browser to a written document across threads, so those tests pump the queue and the event loop
 * until an exit is recorded. Exits are recorded instead of ending the process, which lets one test
 * run several delegates as long as it clears the records in between.
 */
#include "app/worker/external_worker.h"
#include "observed_connection.h"

#include "core/store/external_worker_operations.h"
#include "external/external_session_vault.h"
#include "platform/serial_queue.h"
#include "support/fake_clock.h"
#include "support/temp_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;
using namespace std::chrono_literals;

namespace {

// Shared between the fixture and the controllers it hands out, so the log can still be read after
// a delegate and its controller are gone.
struct Calls {
    QStringList log;
};

// A controller that records what the worker asks of it and, for the
// background check, either ends at once or keeps its completion.
class RecordingWorkerController final : public ExternalConnectionController, public ExternalWorkerOperations {
public:
    explicit RecordingWorkerController(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}
    void scheduleBackgroundCheckTimer() override {}
    void startBackgroundCheck(const std::optional<QString>& id, bool userRequested,
                              std::function<void()> completion) override
    {
        m_calls->log.append(QStringLiteral("check %1 %2").arg(id.value_or(QStringLiteral("<none>"))).arg(userRequested));
        // The message goes out before the completion, because the completion is what leads the
        // worker to its exit.
        if (onChange)
            onChange(QStringLiteral("Gradescope 已检查。"));
        if (completion)
            completion();
    }
    bool opensLoginWindows() const override { return true; }
    void openExternalConnection(const Json&, bool) override {}
    void disconnectExternalPlatform(const Json&) override {}
    void forgetSavedLogin(const Json&) override {}
    void prepareGenericPlatform(const QString&) override {}
    void startFreshExternalConnection(const Json&) override {}
    // The generic runs never finish by themselves here: only the watchdog
    // ends them.
    void runGenericIdentityProbe(const QString& id, std::function<void()>) override { m_calls->log.append("probe " + id); }
    void resumePendingConnectionOrQuit(const QString& id, std::function<void()>) override
    {
        m_calls->log.append("resume " + id);
    }
    void prepareGenericConnectionForWorker(const QString& id, std::function<void()>) override
    {
        m_calls->log.append("public " + id);
    }

private:
    std::shared_ptr<Calls> m_calls;
};

// Stands for a running browser whose only visible act is being destroyed. The flag it sets belongs
// to the fixture and must outlive it.
class FakeObservationBrowser final : public ObservationBrowser {
public:
    explicit FakeObservationBrowser(bool* stopped) : m_stopped(stopped) {}
    ~FakeObservationBrowser() override { *m_stopped = true; }

private:
    bool* m_stopped;
};

// The records below gather everything a delegate does and are not reset between delegates of one
// test, so a test that loops clears those it compares.
class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.install();
        project.writeConfig({{"setup_complete", true}});
    }

    // The callbacks hold a pointer to the fixture and read its switches when they are called. A
    // test may therefore change display or vaultReadable up to that moment, but a delegate must
    // not outlive the fixture.
    ExternalWorkerServices services()
    {
        ExternalWorkerServices s;
        s.runtime = {project.path(), QStringLiteral("/usr/bin/python3")};
        s.makeController = [calls = calls](const ExternalRuntime&) {
            return std::make_unique<RecordingWorkerController>(calls);
        };
        s.browsersAvailable = [this] { return display; };
        s.clock = &clock;
        // A list and not a single status, so that a second exit from the same run would show.
        s.exit = [this](int status) { exits.append(status); };
        s.writeOutput = [this](const QString& text) { out += text; };
        s.writeError = [this](const QString& text) { err += text; };
        s.observation.readVaultItem = [this](const QString& account) -> Json {
            // Noted before the failure is thrown, so an attempt that fails is recorded too.
            vaultAccounts.append(account);
            if (!vaultReadable)
                throw ExternalSessionVault::Failure(-25300);
            return Json{{"url", "https://www.gradescope.com/courses/812345"}, {"cookies", Json::array()}};
        };
        s.observation.launchBrowser = [this](const Json&, const Json&, std::function<void(std::optional<Json>)> done)
            -> std::unique_ptr<ObservationBrowser> {
            // No browser at all is how a launch without a display looks to the worker.
            if (!display)
                return nullptr;
            // Kept so that the test can play the browser: it decides when the read ends, with what
            // result, or that it never does.
            browserDone = std::move(done);
            return std::make_unique<FakeObservationBrowser>(&browserStopped);
        };
        return s;
    }

    ProgramArguments arguments(QStringList list) const
    {
        // The program's name comes first, as in a real argv, so the options start at the second
        // element.
        list.prepend(QStringLiteral("Fernwhistle"));
        return ProgramArguments(list);
    }

    // Lets the worker threads and the main-thread hops run until the
    // condition holds (or a generous limit passes).
    void pumpUntil(const std::function<bool()>& condition)
    {
        // Measures real time, not the fake clock, so a stuck run cannot hang the test. Running out
        // of time is not reported here, so callers have to check their condition again afterwards.
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 30000) {
            // The queue is drained first because its work posts hops to the main thread, which the
            // next line then runs. A hop may queue more work, hence the loop.
            waitForGlobalQueueIdle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    // For showing that nothing more happens: there is no condition to wait for, so ten rounds give
    // a late effect its chance to appear.
    void pumpBriefly()
    {
        for (int i = 0; i < 10; ++i) {
            waitForGlobalQueueIdle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    // An observation folder with its profile and a registry holding the
    // connection.
    QString prepareObservation() { return prepareObservedConnection(project, observationFolder); }

    static Json record() { return observedConnection(); }

    Json writtenDocument() const
    {
        const QStringList names = QDir(observationFolder.path()).entryList({"source-observation-*"}, QDir::Files);
        // Null for no document and also for two or more, so a run that writes twice fails the
        // tests that look at the status.
        if (names.size() != 1)
            return nullptr;
        return observationFolder.readJson(names.first());
    }

    FakeClock clock;
    TempProject project;
    TempProject observationFolder;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    bool display = true;
    bool vaultReadable = true;
    bool browserStopped = false;
    // Empty until the browser is launched, which is how tests notice the launch.
    std::function<void(std::optional<Json>)> browserDone;
    QStringList vaultAccounts;
    QList<int> exits;
    QString out;
    QString err;
};

} // namespace

// For the runs that never complete, the time limit is pinned from both sides. The probe has 60 s:
// after 59 s there is no exit, one second later there is exactly one, and another 300 s add none.
TEST_F(WorkerTest, ControllerModesCallTheirOperationAndEndByTheirWatchdog)
{
    struct Case {
        QStringList arguments;
        QString call;
        std::chrono::seconds watchdog;
    };
    const std::vector<Case> cases{
        {{"--generic-identity-probe", "g1"}, "probe g1", 60s},
        {{"--generic-resume", "g2"}, "resume g2", 100s},
        {{"--generic-public-connect", "g3"}, "public g3", 180s},
        // An option without a value does not apply: the check of all runs.
        {{"--generic-identity-probe"}, "check <none> 1", 240s},
    };
    for (const Case& c : cases) {
        calls->log.clear();
        exits.clear();
        // A new delegate and controller for each case, so no state of an earlier run carries over.
        ExternalWorkerDelegate delegate(services());
        if (c.call.startsWith("check")) {
            // This controller ends its check at once; the watchdog is what
            // is left to show here, so the check keeps its completion.
            delegate.runExternalWorker(arguments(c.arguments));
            EXPECT_EQ(calls->log, QStringList{c.call}) << c.arguments.join(' ').toStdString();
            EXPECT_EQ(exits, QList<int>{0});
            continue;
        }
        delegate.runExternalWorker(arguments(c.arguments));
        EXPECT_EQ(calls->log, QStringList{c.call});
        clock.advance(c.watchdog - 1s);
        EXPECT_TRUE(exits.isEmpty()) << c.call.toStdString();
        clock.advance(1s);
        EXPECT_EQ(exits, QList<int>{0}) << c.call.toStdString();
        clock.advance(300s);
        EXPECT_EQ(exits, QList<int>{0}) << "the process ends once";
    }
}

TEST_F(WorkerTest, BackgroundCheckArgumentsAndMessages)
{
    struct Case {
        QStringList arguments;
        QString call;
    };
    // The last column of the call is 1 unless --noninteractive is present. In the fourth row that
    // one element counts twice: it is taken as the id because it follows --external-check, and it
    // still turns the flag to 0.
    const std::vector<Case> cases{
        {{"--external-worker"}, "check <none> 1"},
        {{"--external-worker", "--noninteractive"}, "check <none> 0"},
        {{"--external-check", "gs-101"}, "check gs-101 1"},
        // The next argument is the id, whatever it is.
        {{"--external-check", "--noninteractive"}, "check --noninteractive 0"},
        {{"--external-check"}, "check <none> 1"},
    };
    for (const Case& c : cases) {
        calls->log.clear();
        exits.clear();
        // Output is appended, so without this the second case would compare against two lines.
        out.clear();
        ExternalWorkerDelegate delegate(services());
        delegate.runExternalWorker(arguments(c.arguments));
        EXPECT_EQ(calls->log, QStringList{c.call}) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(out, QStringLiteral("Gradescope 已检查。\n")) << "each controller message is one line";
        EXPECT_EQ(exits, QList<int>{0});
    }
}

TEST_F(WorkerTest, WithoutADisplayControllerModesEndBeforeAnyControllerExists)
{
    display = false;
    ExternalWorkerDelegate delegate(services());
    delegate.runExternalWorker(arguments({"--external-check", "gs-101"}));
    // With no controller and an empty log, the display must have been asked about before
    // makeController was called.
    EXPECT_EQ(delegate.controller(), nullptr);
    EXPECT_TRUE(calls->log.isEmpty());
    EXPECT_EQ(err, QString::fromUtf8(kWorkerNoDisplayLine));
    EXPECT_EQ(exits, QList<int>{1});
}

TEST_F(WorkerTest, ObservationWritesWhatTheBrowserReadAndExitsZero)
{
    const QString profile = prepareObservation();
    ExternalWorkerDelegate delegate(services());
    delegate.runExternalWorker(arguments({"--external-observation-check", "gs-101", "--observation-profile", profile}));
    EXPECT_EQ(delegate.controller(), nullptr) << "no controller in the observation mode";
    // The launch comes after the vault read and not within the call above, so the test has to wait
    // for it.
    pumpUntil([&] { return bool(browserDone); });
    // The wait may have run out, and calling an empty std::function throws, so the test stops here
    // instead.
    ASSERT_TRUE(browserDone);
    EXPECT_EQ(vaultAccounts, QStringList{"CRED-1"});
    // The course number and both addresses name the same course as the address in the vault item,
    // 812345, so the result is consistent in itself.
    browserDone(Json{{"student_view", true},
                     {"external_course", "812345"},
                     {"course_verified_via", "https://www.gradescope.com/courses/812345"},
                     {"source_url", "https://www.gradescope.com/courses/812345"},
                     {"rows", Json::array()}});
    pumpUntil([&] { return !exits.isEmpty(); });
    EXPECT_EQ(exits, QList<int>{0});
    // The delegate is still in scope here, so it was the end of the run that destroyed the browser
    // and not the delegate's own destruction.
    EXPECT_TRUE(browserStopped);
    EXPECT_EQ(writtenDocument()["status"], "SOURCE_OBSERVATION_ONLY");
}

TEST_F(WorkerTest, ObservationThatReadsNothingWritesAFailedReadAndExitsOne)
{
    // The deadline: the browser never finishes; its late completion changes nothing.
    {
        const QString profile = prepareObservation();
        ExternalWorkerDelegate delegate(services());
        delegate.runExternalWorker(arguments({"--external-observation-check", "gs-101", "--observation-profile", profile}));
        pumpUntil([&] { return bool(browserDone); });
        ASSERT_TRUE(browserDone);
        // The deadline is 90 s: nothing may end after 89, and the one second added below brings
        // the failed read. Events are processed in between so that an early exit already posted
        // would be seen.
        clock.advance(89s);
        QCoreApplication::processEvents();
        EXPECT_TRUE(exits.isEmpty());
        clock.advance(1s);
        // Moving the clock only triggers the deadline; writing the document and exiting still need
        // the queue and the event loop.
        pumpUntil([&] { return !exits.isEmpty(); });
        EXPECT_EQ(exits, QList<int>{1});
        EXPECT_TRUE(browserStopped);
        // The completion arrives after the browser has been destroyed and the exit recorded. It
        // must neither exit again nor put its data into the document, which is why the missing
        // observation key is checked below.
        browserDone(Json{{"student_view", true}});
        pumpBriefly();
        EXPECT_EQ(exits, QList<int>{1});
        EXPECT_EQ(writtenDocument()["status"], "READ_FAILED_UNKNOWN");
        EXPECT_FALSE(writtenDocument().contains("observation"));
    }
    // An unreadable saved sign-in, and no display for the browser.
    for (const bool readable : {false, true}) {
        // Documents of earlier runs must go first, since writtenDocument() gives null when it
        // finds more than one.
        for (const QString& name : QDir(observationFolder.path()).entryList({"source-observation-*"}, QDir::Files))
            QFile::remove(observationFolder.filePath(name));
        exits.clear();
        browserDone = nullptr;
        vaultReadable = readable;
        // With readable false the vault throws before a browser is asked for; with true the launch
        // returns null. Both passes must end in the same failed read, and neither may stop early
        // with the controller modes' display message.
        display = false;
        const QString profile = prepareObservation();
        ExternalWorkerDelegate delegate(services());
        delegate.runExternalWorker(arguments({"--external-observation-check", "gs-101", "--observation-profile", profile}));
        pumpUntil([&] { return !exits.isEmpty(); });
        EXPECT_EQ(exits, QList<int>{1}) << readable;
        EXPECT_EQ(writtenDocument()["status"], "READ_FAILED_UNKNOWN") << readable;
    }
}

// Each case starts from a setup that would be accepted and spoils one thing in the configuration
// or the registry.
TEST_F(WorkerTest, ObservationRefusalsEndWith64AndNoDocument)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases{
        {"writes disabled", [&] { project.writeConfig({{"setup_complete", true}, {"daily_writes_enabled", false}}); }},
        {"two records with the id",
         [&] {
             // The two records are identical, so neither can be preferred: the id has to belong to
             // exactly one.
             project.writeDocument(QStringLiteral("external_grade_state.json"),
                                   {{"connections", Json::array({record(), record()})}});
         }},
        {"no record", [&] { project.writeDocument(QStringLiteral("external_grade_state.json"), {{"connections", Json::array()}}); }},
        {"an assessment entry",
         [&] {
             Json generic = record();
             generic["reader_kind"] = "generic";
             generic["official_launch_contract"] = {{"assessment_entry", true}};
             project.writeDocument(QStringLiteral("external_grade_state.json"), {{"connections", Json::array({generic})}});
         }},
        {"a record not connected",
         [&] {
             Json expired = record();
             expired["state"] = "expired";
             project.writeDocument(QStringLiteral("external_grade_state.json"), {{"connections", Json::array({expired})}});
         }},
    };
    for (const Case& c : cases) {
        const QString profile = prepareObservation();
        // Turns writes back on after the first case. Both resets come before prepare(), as they
        // would otherwise overwrite what the case has just spoiled.
        project.writeConfig({{"setup_complete", true}});
        c.prepare();
        exits.clear();
        err.clear();
        ExternalWorkerDelegate delegate(services());
        delegate.runExternalWorker(arguments({"--external-observation-check", "gs-101", "--observation-profile", profile}));
        // Checked without pumping: the refusal is decided within the call itself, before any work
        // goes to another thread.
        EXPECT_EQ(exits, QList<int>{64}) << c.what;
        EXPECT_EQ(err, QString::fromLatin1(kObservationProfileRefused)) << c.what;
        // Never cleared in this loop, so it covers all cases so far: a refused run does not touch
        // the saved sign-in.
        EXPECT_TRUE(vaultAccounts.isEmpty()) << c.what;
        EXPECT_TRUE(writtenDocument().is_null()) << c.what;
    }

    // A profile in the project's own folders.
    project.writeJson(QStringLiteral("cache/obs/isolated_observation_profile.json"),
                      {{"contract", "isolated-source-observation-1"},
                       {"isolated", true},
                       {"root", project.filePath("cache/obs").toStdString()},
                       {"connection_id", "gs-101"},
                       {"course_id", 42},
                       {"source_origin", "https://www.gradescope.com"}});
    exits.clear();
    ExternalWorkerDelegate delegate(services());
    delegate.runExternalWorker(arguments({"--external-observation-check", "gs-101", "--observation-profile",
                                          project.filePath("cache/obs/isolated_observation_profile.json")}));
    EXPECT_EQ(exits, QList<int>{64});
}
