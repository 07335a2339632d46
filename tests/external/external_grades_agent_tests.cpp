/*
 * Installs the background worker for external grades into a temporary project and checks the unit
 * files written and the service commands issued. A temporary bundle supplies the identifier from
 * which the label is formed, and a recording manager takes the commands in place of a real service
 * manager. Installing is expected to write the units, then unload, enable and load the service,
 * and to do nothing when the units already match. The ensure call first looks at whether the
 * project allows writes and works on the global queue, so its results are read after that queue is
 * idle.
 */
#include "external/agent/external_grades_agent.h"

#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "support/recording_agent_manager.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace fw;
using namespace fw::test;

namespace {

class ExternalGradesAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The property list is written before the bundle root is redirected to it, so an
        // identifier is there from the first lookup.
        writeIdentifier("local.fernwhistle.desktop.preview");
        Bundle::overrideRootForTesting(bundle.path());
        project.writeConfig({{"setup_complete", true}});
    }
    void TearDown() override { useBuildBundle(); }

    void writeIdentifier(const char* identifier)
    {
        // A null identifier leaves the key out altogether, which is a different case from a key
        // with an empty value.
        const QByteArray key = identifier ? QByteArray("<key>CFBundleIdentifier</key><string>") + identifier + "</string>"
                                          : QByteArray();
        bundle.writeFile("Resources/Info.plist",
                         R"(<?xml version="1.0"?><plist version="1.0"><dict>)" + key + "</dict></plist>");
    }

    // For process 4242 this gives "local.fernwhistle.desktop.preview.external-grades.test.4242".
    // The process id keeps test runs going on side by side from sharing a label.
    QString label(const QString& identifier = QStringLiteral("local.fernwhistle.desktop.preview")) const
    {
        return identifier + ".external-grades.test." + QString::number(QCoreApplication::applicationPid());
    }
    QString unit(const QString& name) const { return project.filePath("cache/LaunchAgents/" + name); }
    QString domain() const { return "gui/" + QString::number(::getuid()); }
    ExternalRuntime runtime() const { return {project.path(), QStringLiteral("/usr/bin/python3")}; }

    // Declared first, so the variable is set before the other members are built and outlives them
    // on destruction.
    ScopedEnv testing{"FERNWHISTLE_TESTING", "1"};
    TempProject bundle;
    TempProject project;
    RecordingAgentManager manager;
};

} // namespace

TEST_F(ExternalGradesAgent, WritesTheWorkerUnitsAndLoadsThemOnce)
{
    installExternalGradesAgent(runtime());
    const QString service = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + label() + ".service"));
    const QString timer = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + label() + ".timer"));
    EXPECT_TRUE(service.contains("ExecStart=\"" + QCoreApplication::applicationFilePath() + "\" \"--external-worker\"\n"))
        << service.toStdString();
    EXPECT_TRUE(service.contains("Environment=\"FERNWHISTLE_HOME=" + project.path() + "\"\n")) << service.toStdString();
    EXPECT_FALSE(service.contains("StandardOutput")) << "no log paths are set";
    EXPECT_FALSE(service.contains("WorkingDirectory"));
    // 1800 seconds are 30 minutes. The first setting counts from the timer's own start and the
    // second from the last run, so together they give a first run and the repeats.
    EXPECT_TRUE(timer.contains("OnActiveSec=1800\n")) << timer.toStdString();
    EXPECT_TRUE(timer.contains("OnUnitActiveSec=1800\n")) << timer.toStdString();
    // The order matters: an older copy is unloaded first, and the label is enabled before the unit
    // is loaded, since a disabled one would not load.
    const QList<QStringList> loaded{{"bootout", domain() + "/" + label()},
                                    {"enable", domain() + "/" + label()},
                                    {"bootstrap", domain(), unit(label() + ".service")}};
    EXPECT_EQ(manager.commands, loaded);

    // The same program again: nothing is written or reloaded.
    manager.commands.clear();
    installExternalGradesAgent(runtime());
    EXPECT_TRUE(manager.commands.isEmpty());

    // Units that differ from what would be written (a program that moved
    // wrote them) are rewritten and reloaded.
    project.writeFile("cache/LaunchAgents/" + label() + ".service", "[Service]\nExecStart=/old/Fernwhistle\n");
    installExternalGradesAgent(runtime());
    EXPECT_EQ(manager.commands, loaded);
    // The rewritten file matches the first one exactly, so nothing of the old program's path
    // survives.
    EXPECT_EQ(QString::fromUtf8(project.readFile("cache/LaunchAgents/" + label() + ".service")), service);
}

TEST_F(ExternalGradesAgent, BundleWithoutIdentifierUsesTheDesktopLabel)
{
    // Replaces the list written in SetUp, so the label has to come from the fallback identifier.
    writeIdentifier(nullptr);
    installExternalGradesAgent(runtime());
    EXPECT_TRUE(QFile::exists(unit(label("local.fernwhistle.desktop") + ".timer")));
    // Stops the test here if the count is wrong, because first() on an empty list is not allowed.
    ASSERT_EQ(manager.commands.size(), 3);
    EXPECT_EQ(manager.commands.first(), (QStringList{"bootout", domain() + "/" + label("local.fernwhistle.desktop")}));
}

TEST_F(ExternalGradesAgent, ServiceManagerThatCannotStartEndsTheInstallation)
{
    // An empty answer means the command could not be started at all, as opposed to one that ran
    // and returned a failure status.
    manager.answer = [](const QStringList&) { return std::optional<int>(); };
    installExternalGradesAgent(runtime());
    EXPECT_EQ(manager.commands.size(), 1) << "nothing runs after a command that could not be started";
    manager.commands.clear();
    manager.answer = [](const QStringList&) { return std::optional<int>(1); };
    // The first installation has already left its units behind. Changing one forces a real
    // reinstall; otherwise no command would run and the count would say nothing.
    project.writeFile("cache/LaunchAgents/" + label() + ".service", "changed");
    installExternalGradesAgent(runtime());
    EXPECT_EQ(manager.commands.size(), 3) << "a failed command is not told apart from a successful one";
}

TEST_F(ExternalGradesAgent, ReadOnlyProjectGetsNoAgent)
{
    project.writeConfig({{"setup_complete", true}, {"daily_writes_enabled", false}});
    ensureExternalGradesAgent(runtime());
    // The work is queued, so without this wait the absence of a file could simply mean that it had
    // not been written yet.
    waitForGlobalQueueIdle();
    EXPECT_FALSE(QFile::exists(unit(label() + ".service")));
    EXPECT_TRUE(manager.commands.isEmpty());

    // Same project with one setting changed, which shows that the setting alone held the
    // installation back above.
    project.writeConfig({{"setup_complete", true}, {"daily_writes_enabled", true}});
    ensureExternalGradesAgent(runtime());
    waitForGlobalQueueIdle();
    EXPECT_TRUE(QFile::exists(unit(label() + ".service")));
    EXPECT_EQ(manager.commands.size(), 3);
}
