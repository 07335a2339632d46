// The systemd form of the service-manager commands, checked against a
// stand-in `systemctl` first on PATH that records how it was called.
#include "platform/agent_manager.h"
#include "support/temp_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fw::test {
namespace {

class SystemdAgentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        QFile script(bin.filePath(QStringLiteral("systemctl")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Appends its arguments as one line; answers 3 ("inactive") unless
        // asked about the unit that runs.
        script.write("#!/bin/sh\n"
                     "echo \"$*\" >> \"$(dirname \"$0\")/calls\"\n"
                     "case \"$*\" in *running.timer) exit 0;; esac\n"
                     "exit 3\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = std::make_unique<ScopedEnv>("PATH", (bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
    }

    QStringList calls() const
    {
        QFile file(bin.filePath(QStringLiteral("calls")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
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
        QFile::remove(bin.filePath(QStringLiteral("calls")));
        EXPECT_EQ(manager.run({QStringLiteral("print"), QString::fromUtf8(c.target)}), c.status);
        EXPECT_EQ(calls(), c.calls);
    }
}

} // namespace
} // namespace fw::test
