#pragma once

// The live store over a demo project, with a scenario for the store's own
// engine actions and the log in which the stand-in records each request.

#include "store_fixture.h"

#include "platform/serial_queue.h"

#include <QFile>

namespace fw::test {

class StoreActionTest : public StoreTest {
protected:
    void TearDown() override { waitForGlobalQueueIdle(); }

    // Points every engine run the store starts at a scenario that logs its
    // requests, plus the given options.
    void useScenario(const Json& options = Json::object())
    {
        Json scenario{{"action_log", actionLogPath().toStdString()}};
        scenario.update(options);
        project.writeJson(QStringLiteral("store-scenario.json"), scenario);
        m_scenario.reset();
        m_scenario = std::make_unique<ScopedEnv>("FERNWHISTLE_STANDIN_SCENARIO",
                                                 project.filePath(QStringLiteral("store-scenario.json")).toUtf8());
    }

    QString actionLogPath() const { return project.filePath(QStringLiteral("action-log.jsonl")); }

    // The requests the stand-in received, in order.
    JsonList loggedRequests(const QString& command) const
    {
        return loggedStandInRequests(actionLogPath(), command);
    }

    // Lets every engine run started so far end and its result reach the store.
    static void settle()
    {
        waitForGlobalQueueIdle();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<ScopedEnv> m_scenario;
};

} // namespace fw::test
