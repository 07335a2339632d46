/*
 * Checks two background modes of the program by the status they return and, for the scheduler
 * check, by the exact text they print. Where a project is needed, a ScopedEnv names it in
 * FERNWHISTLE_HOME and has to be alive when the mode is called. A RecordingAgentManager answers
 * the service commands in place of the system: its answer function picks each status, and its
 * commands list keeps them in order.
 */
#include "app/background_modes.h"
#include "support/recording_agent_manager.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using fw::Json;
using fw::test::RecordingAgentManager;
using fw::test::ScopedEnv;
using fw::test::TempProject;

TEST(BackgroundSyncModeTest, RunsTheEngineAndPassesItsStatusOn)
{
    TempProject project;
    project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.example.edu"}});
    ScopedEnv home("FERNWHISTLE_HOME", project.path().toUtf8());
    EXPECT_EQ(fw::runBackgroundSync(), 0);
    EXPECT_TRUE(QFileInfo::exists(project.filePath("data/school_state.json")));

    // Status 75 must come back unchanged; a mode that turned every failure into 1 would still pass
    // the first half of this test.
    project.writeJson("scenario.json", {{"exit_status", 75}, {"skip_documents", true}});
    ScopedEnv scenario("FERNWHISTLE_STANDIN_SCENARIO", project.filePath("scenario.json").toUtf8());
    EXPECT_EQ(fw::runBackgroundSync(), 75);
}

TEST(SchedulerCheckModeTest, RefusesOutsideATestEnvironment)
{
    // Near misses count as not testing: "true", or a 1 followed by a space, gives status 2 and
    // prints nothing.
    for (const char* value : {"", "0", "true", "1 "}) {
        ScopedEnv testing("FERNWHISTLE_TESTING", value);
        testing::internal::CaptureStdout();
        EXPECT_EQ(fw::runBackgroundSchedulerCheck(), 2) << value;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    // The loop covers a variable that is set but empty; this covers one that does not exist.
    auto unset = ScopedEnv::unset("FERNWHISTLE_TESTING");
    testing::internal::CaptureStdout();
    EXPECT_EQ(fw::runBackgroundSchedulerCheck(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SchedulerCheckModeTest, InstallsProbesAndSwitchesOff)
{
    TempProject project;
    project.writeConfig({{"setup_complete", true}});
    ScopedEnv testing("FERNWHISTLE_TESTING", "1");
    ScopedEnv home("FERNWHISTLE_HOME", project.path().toUtf8());

    for (const int printStatus : {0, 3}) {
        RecordingAgentManager manager;
        // Just the probe's answer varies, so install and switch-off succeed in both rounds and
        // status 1 can come from the probe alone.
        manager.answer = [printStatus](const QStringList& arguments) -> std::optional<int> {
            return arguments.first() == "print" ? printStatus : 0;
        };
        testing::internal::CaptureStdout();
        const int status = fw::runBackgroundSchedulerCheck();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (printStatus == 0) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(QString::fromStdString(printed), QStringLiteral("独立用户后台任务：安装、启用、关闭验证通过。\n"));
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(QString::fromStdString(printed), QStringLiteral("后台任务验证失败。\n"));
        }
        // The probe asked about the recorded label, then the agents went off.
        const auto print = std::find_if(manager.commands.begin(), manager.commands.end(),
                                        [](const QStringList& c) { return c.first() == "print"; });
        ASSERT_NE(print, manager.commands.end());
        EXPECT_TRUE(print->at(1).endsWith("/local.fernwhistle.beta.test." + QString::number(QCoreApplication::applicationPid())));
        // This holds for the round answered with 3 too: a failed probe must still end with the
        // agents switched off.
        EXPECT_EQ(manager.commands.last().first(), "bootout");
        EXPECT_EQ(project.readJson("config.json")["auto_sync_enabled"], false);
    }
}

TEST(SchedulerCheckModeTest, ReportsAnInstallFailure)
{
    TempProject project;
    project.writeConfig({{"setup_complete", true}});
    ScopedEnv testing("FERNWHISTLE_TESTING", "1");
    ScopedEnv home("FERNWHISTLE_HOME", project.path().toUtf8());
    RecordingAgentManager manager;
    // Failing "enable" stops the install itself. The printed line is then a fixed prefix followed
    // by the installer's own message.
    manager.answer = [](const QStringList& arguments) -> std::optional<int> { return arguments.first() == "enable" ? 1 : 0; };
    testing::internal::CaptureStdout();
    EXPECT_EQ(fw::runBackgroundSchedulerCheck(), 1);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
              QStringLiteral("后台安装测试失败：后台扫描未能启用，请在设置中重新开启。\n"));
    // The switch-off step is skipped after a failure.
    for (const auto& command : manager.commands)
        EXPECT_NE(command.first(), "print");
}

} // namespace
