#pragma once

// A live store over a temporary project, with the fake clock and recording
// neighbours, and helpers that run the stand-in engine from the build bundle
// the way the program runs it.

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/store/whistle_store.h"
#include "platform/bundle.h"
#include "platform/wake_observer.h"
#include "support/fake_clock.h"
#include "support/standin_run.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace fw::test {

// Records what the store asks of the connection controller.
struct ControllerLog {
    int timerArmed = 0;
    int backgroundChecks = 0;
    // The ids checks were asked for, in order ("" for all connections).
    QStringList checkedIds;
    // Whether the controller claims a login window; the actions asked of it
    // ("open <id> <fresh>", "disconnect <id>", "forget <id>", "prepare <id>",
    // "fresh <id>", and "quit" when the program quits).
    bool opensLoginWindows = false;
    QStringList actions;
    // Starts that asked the controller to end a sign-in an earlier run left.
    int leftSignInsEnded = 0;
};

class RecordingController final : public ExternalConnectionController {
public:
    explicit RecordingController(std::shared_ptr<ControllerLog> log) : m_log(std::move(log)) {}
    void scheduleBackgroundCheckTimer() override { ++m_log->timerArmed; }
    void startBackgroundCheck(const std::optional<QString>& id, bool, std::function<void()> completion) override
    {
        ++m_log->backgroundChecks;
        m_log->checkedIds.append(id.value_or(QString()));
        if (completion)
            completion();
    }
    bool opensLoginWindows() const override { return m_log->opensLoginWindows; }
    void openExternalConnection(const Json& c, bool fresh) override
    {
        m_log->actions.append(QStringLiteral("open %1 %2").arg(stringValue(c, "id")).arg(fresh));
    }
    void disconnectExternalPlatform(const Json& c) override { m_log->actions.append("disconnect " + stringValue(c, "id")); }
    void forgetSavedLogin(const Json& c) override { m_log->actions.append("forget " + stringValue(c, "id")); }
    void prepareGenericPlatform(const QString& id) override { m_log->actions.append("prepare " + id); }
    void startFreshExternalConnection(const Json& c) override { m_log->actions.append("fresh " + stringValue(c, "id")); }
    void cancelSignInForQuit() override { m_log->actions.append(QStringLiteral("quit")); }
    void endSignInLeftBehind() override { ++m_log->leftSignInsEnded; }

private:
    std::shared_ptr<ControllerLog> m_log;
};

struct UsageLog {
    int created = 0;
    int activeDays = 0;
    QString version;
};

class RecordingUsage final : public BetaUsageStore {
public:
    explicit RecordingUsage(std::shared_ptr<UsageLog> log) : m_log(std::move(log)) {}
    void markFirstValueStart(bool, bool, const QDateTime&) override {}
    void recordUsageEvent(int kind, const QDateTime&, const AcademicCalendar&) override
    {
        if (kind == 0)
            ++m_log->activeDays;
    }

private:
    std::shared_ptr<UsageLog> m_log;
};

// Clears the test's handle on the store's wake handler when the store lets go.
class FakeWakeObserver final : public WakeObserver {
public:
    explicit FakeWakeObserver(std::function<void()>* slot) : m_slot(slot) {}
    ~FakeWakeObserver() override { *m_slot = nullptr; }

private:
    std::function<void()>* m_slot;
};

class StoreTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 60000;

    void SetUp() override
    {
        clock.install();
        writeSetUpConfig(Json::object());
    }

    void writeSetUpConfig(const Json& extra) const
    {
        Json config{{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}};
        config.update(extra);
        project.writeConfig(config);
        project.writeFile(QStringLiteral("secrets/canvas_token"), "token-for-tests");
    }

    StoreServices services(const QStringList& arguments = {QStringLiteral("Fernwhistle")})
    {
        StoreServices s;
        s.arguments = arguments;
        s.clock = &clock;
        s.makeController = [log = controllerLog](const ExternalRuntime&) {
            return std::make_unique<RecordingController>(log);
        };
        s.makeUsageStore = [log = usageLog](const QString&, const QString& version, const QString&) {
            ++log->created;
            log->version = version;
            return std::make_shared<RecordingUsage>(log);
        };
        s.observeWake = [this](std::function<void()> handler) {
            wakeHandler = handler;
            return std::unique_ptr<WakeObserver>(new FakeWakeObserver(&wakeHandler));
        };
        return s;
    }

    std::unique_ptr<WhistleStore> makeStore(const QStringList& arguments = {QStringLiteral("Fernwhistle")})
    {
        return std::make_unique<WhistleStore>(project.path(), services(arguments));
    }

    // Starts a load and waits until its completion ran.
    static void loadAndWait(WhistleStore& store)
    {
        bool done = false;
        store.startLoad([&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, kWaitMs));
    }

    // Waits for the load the live store started itself.
    static void waitForIdle(WhistleStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.loading(); }, kWaitMs));
        // Queued completions of the same load run right after.
        QCoreApplication::processEvents();
    }

    // One stand-in sync in the project, with an optional scenario.
    EngineResult runStandIn(const Json& scenario = Json::object(), const QStringList& flags = {QStringLiteral("--run-source"), QStringLiteral("app")})
    {
        EngineInvocation invocation = standInInvocation(project);
        invocation.flags = flags;
        invocation.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), todayKey);
        if (!scenario.empty()) {
            project.writeJson(QStringLiteral("scenario.json"), scenario);
            invocation.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_SCENARIO"), project.filePath(QStringLiteral("scenario.json")));
        }
        return runEngineBlocking(invocation);
    }

    // The fake clock's day in Asia/Shanghai: 2026-09-14 17:00.
    QString todayKey = QStringLiteral("2026-09-14");
    FakeClock clock;
    TempProject project;
    std::shared_ptr<ControllerLog> controllerLog = std::make_shared<ControllerLog>();
    std::shared_ptr<UsageLog> usageLog = std::make_shared<UsageLog>();
    std::function<void()> wakeHandler; // set while a store observes waking
};

} // namespace fw::test
