// The systemd form of the service-manager commands, checked against a
// stand-in `systemctl` first on PATH that records how it was called.
#include "platform/agent_manager.h"
#include "support/recording_systemctl.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

class SystemdAgentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(systemctl.isValid());
        path = std::make_unique<ScopedEnv>("PATH", systemctl.searchPath(qEnvironmentVariable("PATH")).toUtf8());
    }

    QStringList calls() const { return systemctl.calls(); }

    // Answers 3 ("inactive") unless asked about the unit that runs.
    RecordingSystemctl systemctl{"case \"$*\" in *running.timer) exit 0;; esac\nexit 3\n"};
    std::unique_ptr<ScopedEnv> path;
    SystemdAgentManager manager;
};

TEST_F(SystemdAgentManagerTest, PrintAsksWhetherTheLabelledTimerIsActive)
{
    struct Case {
        const char* target;
        std::optional<int> status;
        QStringList calls;
    };
    const Case cases[] = {
        {"gui/1000/running", 0, {QStringLiteral("--user is-active --quiet running.timer")}},
        {"gui/1000/local.fernwhistle.beta.sync", 3, {QStringLiteral("--user is-active --quiet local.fernwhistle.beta.sync.timer")}},
        // No label: no background job was installed, and there is no unit
        // to ask about.
        {"gui/1000/", 1, {}},
        {"", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        systemctl.clear();
        EXPECT_EQ(manager.run({QStringLiteral("print"), QString::fromUtf8(c.target)}), c.status);
        EXPECT_EQ(calls(), c.calls);
    }
}

} // namespace
} // namespace fw::test
