#include "app/background_sync_installer.h"
#include "core/platform_error.h"
#include "platform/background_agent.h"
#include "platform/bundle.h"
#include "platform/secure_file.h"
#include "support/recording_agent_manager.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using fw::Json;
using fw::test::RecordingAgentManager;
using fw::test::ScopedEnv;
using fw::test::TempProject;

QString pidText() { return QString::number(QCoreApplication::applicationPid()); }

// A small stand-in bundle to copy (the real one is large), with the Runtime
// link that a copy must keep as a link.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle.writeFile("Fernwhistle", "#!/bin/sh\n");
        bundle.writeFile("Resources/Info.plist", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>CFBundleIdentifier</key><string>local.fernwhistle.beta</string></dict></plist>)");
        bundle.writeFile("Resources/engine/engine.pyc", "x");
        QFile::link("/usr", bundle.filePath("Resources/Runtime"));
        fw::Bundle::overrideRootForTesting(bundle.path());
        project.writeConfig({{"setup_complete", true}, {"user_name", "Li"}});
    }
    void TearDown() override { fw::test::useBuildBundle(); }

    QString label() const { return "local.fernwhistle.beta.test." + pidText(); }
    QString agents() const { return project.filePath("cache/LaunchAgents"); }
    QString copy() const { return project.filePath("cache/Applications/fernwhistle"); }

    ScopedEnv testing{"FERNWHISTLE_TESTING", "1"};
    TempProject bundle;
    TempProject project;
    RecordingAgentManager manager;
};

TEST(SyncHoursTest, FallsBackUnlessEveryHourIsAnInteger)
{
    struct Case {
        const char* config;
        QList<int> hours;
    };
    const Case cases[] = {
        {"{}", {9, 15, 21}},
        {R"({"auto_run_hours": 7})", {9, 15, 21}},
        {R"({"auto_run_hours": [7, "8"]})", {9, 15, 21}},
        {R"({"auto_run_hours": [7.5]})", {9, 15, 21}},
        {R"({"auto_run_hours": [true]})", {9, 15, 21}},
        {R"({"auto_run_hours": [7]})", {7}},
        {R"({"auto_run_hours": [22, 7, 7, 30]})", {22, 7, 7, 30}},
        {R"({"auto_run_hours": []})", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.config);
        EXPECT_EQ(fw::configuredSyncHours(Json::parse(row.config)), row.hours);
    }
}

TEST_F(InstallerTest, SwitchingOnInTestingStaysInsideTheProject)
{
    fw::installBackgroundSync(true, project.path());

    const QString domain = "gui/" + QString::number(::getuid());
    const QString watcher = label() + ".watcher";
    const QList<QStringList> expected = {
        {"bootout", domain + "/" + label()},
        {"enable", domain + "/" + label()},
        {"bootstrap", domain, agents() + "/" + label() + ".service"},
        {"bootout", domain + "/" + watcher},
        {"enable", domain + "/" + watcher},
        {"bootstrap", domain, agents() + "/" + watcher + ".service"},
    };
    EXPECT_EQ(manager.commands, expected);
    for (const QString& name : {label() + ".service", label() + ".timer", watcher + ".service", watcher + ".timer"})
        EXPECT_TRUE(QFileInfo::exists(agents() + "/" + name)) << name.toStdString();

    EXPECT_TRUE(QFileInfo(copy() + "/Resources/Runtime").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(copy() + "/Fernwhistle"));

    const Json config = project.readJson("config.json");
    EXPECT_EQ(config["auto_sync_enabled"], true);
    EXPECT_EQ(config["launch_agent_label"], label().toStdString());
    EXPECT_EQ(config["user_name"], "Li");
    EXPECT_EQ(fw::posixMode(QFileInfo(project.filePath("config.json")).permissions()), 0600u);

    // The watcher does not start at load while testing; the sync agent keeps
    // its default hours and points at the installed copy.
    const QString watcherTimer = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + watcher + ".timer"));
    EXPECT_TRUE(watcherTimer.contains("OnActiveSec=120\n"));
    const QString syncService = QString::fromUtf8(project.readFile("cache/LaunchAgents/" + label() + ".service"));
    EXPECT_TRUE(syncService.contains("ExecStart=\"" + copy() + "/Fernwhistle\" \"--background-sync\"\n"));
    EXPECT_TRUE(syncService.contains("Environment=\"FERNWHISTLE_TESTING=1\"\n"));
}

TEST_F(InstallerTest, ReplacesOnlyABetaCopyAndKeepsThePreviousOne)
{
    fw::installBackgroundSync(true, project.path());
    fw::installBackgroundSync(true, project.path());
    const QStringList kept = QDir(project.filePath("cache")).entryList({"PreviousBeta-*.app"}, QDir::Dirs);
    EXPECT_EQ(kept.size(), 1);

    TempProject other;
    other.writeConfig({{"setup_complete", true}});
    other.writeFile("cache/Applications/fernwhistle/Resources/Info.plist",
                    R"(<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>org.example.other</string></dict></plist>)");
    const QByteArray configBefore = other.readFile("config.json");
    try {
        fw::installBackgroundSync(true, other.path());
        FAIL() << "a foreign copy must not be replaced";
    } catch (const fw::PlatformError& error) {
        EXPECT_EQ(error.domain(), "Fernwhistle");
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("应用安装位置已有其他文件，未覆盖。"));
    }
    EXPECT_EQ(other.readFile("config.json"), configBefore);
    EXPECT_TRUE(QFileInfo::exists(other.filePath("cache/Applications/fernwhistle/Resources/Info.plist")));
    EXPECT_FALSE(QFileInfo::exists(other.filePath("cache/Applications/fernwhistle/Fernwhistle")));
}

TEST_F(InstallerTest, RunningFromTheInstalledCopyCopiesNothing)
{
    fw::installBackgroundSync(true, project.path());
    fw::Bundle::overrideRootForTesting(copy());
    QFile::remove(copy() + "/Fernwhistle");
    fw::installBackgroundSync(true, project.path());
    EXPECT_FALSE(QFileInfo::exists(copy() + "/Fernwhistle")); // not copied again
    EXPECT_TRUE(QDir(project.filePath("cache")).entryList({"PreviousBeta-*.app"}, QDir::Dirs).isEmpty());
}

TEST_F(InstallerTest, AFailedRegistrationThrowsCodeTwoAndLeavesTheConfiguration)
{
    manager.answer = [](const QStringList& arguments) -> std::optional<int> {
        return arguments.first() == "bootstrap" ? 1 : 0;
    };
    const QByteArray before = project.readFile("config.json");
    try {
        fw::installBackgroundSync(true, project.path());
        FAIL() << "expected an error";
    } catch (const fw::PlatformError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("后台扫描未能启用，请在设置中重新开启。"));
    }
    EXPECT_EQ(project.readFile("config.json"), before);
}

TEST_F(InstallerTest, SwitchingOffUsesTheRecordedLabelAndToleratesMissingFiles)
{
    project.writeConfig({{"launch_agent_label", "local.fernwhistle.beta.sync"}, {"auto_sync_enabled", true}});
    manager.answer = [](const QStringList&) -> std::optional<int> { return 5; }; // bootout failures are ignored
    fw::installBackgroundSync(false, project.path());
    const QString domain = "gui/" + QString::number(::getuid());
    const QList<QStringList> expected = {
        {"bootout", domain + "/local.fernwhistle.beta.sync.watcher"},
        {"bootout", domain + "/local.fernwhistle.beta.sync"},
    };
    EXPECT_EQ(manager.commands, expected);
    const Json config = project.readJson("config.json");
    EXPECT_EQ(config["auto_sync_enabled"], false);
    EXPECT_EQ(config["launch_agent_label"], "local.fernwhistle.beta.sync");

    // Without a recorded label the current one is used, and its files go.
    manager.commands.clear();
    manager.answer = nullptr;
    fw::installBackgroundSync(true, project.path());
    project.writeConfig({{"auto_sync_enabled", true}});
    manager.commands.clear();
    fw::installBackgroundSync(false, project.path());
    EXPECT_EQ(manager.commands.last(), (QStringList{"bootout", domain + "/" + label()}));
    EXPECT_TRUE(QDir(agents()).entryList(QDir::Files).isEmpty());
}

TEST_F(InstallerTest, AnUnreadableConfigurationStopsBeforeAnything)
{
    project.writeFile("config.json", "[1, 2]");
    EXPECT_THROW(fw::installBackgroundSync(true, project.path()), fw::PlatformError);
    EXPECT_TRUE(manager.commands.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

TEST(BackgroundAgentUnitTest, UnitFilesForTheNormalLayout)
{
    fw::AgentDefinition agent;
    agent.label = "local.fernwhistle.beta.sync";
    agent.programArguments = {"/home/s/.local/lib/fernwhistle/Fernwhistle", "--background-sync"};
    agent.calendarHours = QList<int>{9, 15};
    agent.environment = {{"FERNWHISTLE_HOME", "/home/s/100% \"done\"/$HOME"}};
    agent.workingDirectory = "/home/s/proj";
    agent.processType = "Background";
    agent.standardOutPath = "/home/s/proj/logs/auto.stdout.log";
    agent.standardErrorPath = "/home/s/proj/logs/auto.stderr.log";
    EXPECT_EQ(QString::fromUtf8(fw::serviceUnitText(agent)),
              "[Unit]\nDescription=Fernwhistle background agent local.fernwhistle.beta.sync\n\n"
              "[Service]\nType=oneshot\n"
              "ExecStart=\"/home/s/.local/lib/fernwhistle/Fernwhistle\" \"--background-sync\"\n"
              "WorkingDirectory=\"/home/s/proj\"\n"
              "Environment=\"FERNWHISTLE_HOME=/home/s/100%% \\\"done\\\"/$$HOME\"\n"
              "StandardOutput=append:/home/s/proj/logs/auto.stdout.log\n"
              "StandardError=append:/home/s/proj/logs/auto.stderr.log\n"
              "Nice=10\nIOSchedulingClass=idle\n");
    EXPECT_EQ(QString::fromUtf8(fw::timerUnitText(agent)),
              "[Unit]\nDescription=Schedule of local.fernwhistle.beta.sync\n\n[Timer]\n"
              "Unit=local.fernwhistle.beta.sync.service\n"
              "OnCalendar=*-*-* 09:00:00\nOnCalendar=*-*-* 15:00:00\n"
              "AccuracySec=1s\n\n[Install]\nWantedBy=timers.target\n");

    fw::AgentDefinition watcher;
    watcher.label = "w";
    watcher.intervalSeconds = 120;
    watcher.runAtLoad = true;
    const QString timer = QString::fromUtf8(fw::timerUnitText(watcher));
    EXPECT_TRUE(timer.contains("OnActiveSec=0\nOnUnitActiveSec=120\n"));
}

} // namespace
