#pragma once

// A live store whose own engine runs (syncs, completion actions) meet the
// stand-in on the fake clock's day, with a recording service manager for
// the background agent probe and a scenario the engine runs can be given.

#include "store_fixture.h"
#include "support/recording_agent_manager.h"

#include "platform/serial_queue.h"

#include <optional>

namespace fw::test {

class SyncStoreTest : public StoreTest {
protected:
    // An engine run a test left behind ends before the project folder goes.
    void TearDown() override { waitForGlobalQueueIdle(); }

    // The engine runs the store starts read the scenario from the
    // environment the store passes on.
    void useScenario(const Json& scenario)
    {
        project.writeJson(QStringLiteral("scenario.json"), scenario);
        scenarioEnv.reset();
        scenarioEnv.emplace("FERNWHISTLE_STANDIN_SCENARIO", project.filePath(QStringLiteral("scenario.json")).toLocal8Bit());
    }
    void clearScenario() { scenarioEnv.reset(); }

    // A store over a synced demo school, without automatic syncs, with its
    // first load and first agent probe done.
    std::unique_ptr<WhistleStore> syncedStore()
    {
        const EngineResult sync = runStandIn();
        EXPECT_TRUE(sync.succeeded()) << sync.output.toStdString();
        auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
        waitForIdle(*store);
        settle();
        return store;
    }

    // Lets every background block end and every main-thread result land.
    static void settle()
    {
        waitForGlobalQueueIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    ScopedEnv today{"FERNWHISTLE_STANDIN_TODAY", "2026-09-14"};
    ScopedEnv testing = ScopedEnv::unset("FERNWHISTLE_TESTING");
    ScopedEnv noScenario = ScopedEnv::unset("FERNWHISTLE_STANDIN_SCENARIO");
    std::optional<ScopedEnv> scenarioEnv;
    RecordingAgentManager agents;
};

} // namespace fw::test
