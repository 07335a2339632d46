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

// A refusal carries the service manager's own words, as one line of
// bounded length; a success carries none.
TEST(SystemdAgentManagerWords, ARefusalCarriesWhatSystemctlSaidAsOneShortLine)
{
    const RecordingSystemctl systemctl(
        "case \"$*\" in *daemon-reload) printf 'Failed to connect to bus:\\n\\tNo medium found\\n' >&2; exit 1;;\n"
        "*disable*) head -c 5000 /dev/zero | tr '\\0' x >&2; exit 1;; esac\necho noise >&2\nexit 0\n");
    ASSERT_TRUE(systemctl.isValid());
    const ScopedEnv path("PATH", systemctl.searchPath(qEnvironmentVariable("PATH")).toUtf8());
    SystemdAgentManager manager;

    const AgentCommandOutcome refused = manager.runExplained({QStringLiteral("enable"), QStringLiteral("gui/1000/l")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, QStringLiteral("Failed to connect to bus: No medium found"));

    const AgentCommandOutcome long_ = manager.runExplained({QStringLiteral("bootout"), QStringLiteral("gui/1000/l")});
    EXPECT_EQ(long_.status, 1);
    EXPECT_EQ(long_.message, QString(300, QLatin1Char('x')) + QChar(0x2026));

    const AgentCommandOutcome done = manager.runExplained({QStringLiteral("print"), QStringLiteral("gui/1000/l")});
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(done.message.isEmpty());
}

} // namespace
} // namespace fw::test
