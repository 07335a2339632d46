// The desktop program's self-check flags run as processes over temporary
// projects written by the stand-in engine: each renders, connects or
// refreshes, prints its verdict and ends on its own.
#include "support/program_run.h"
#include "support/recording_systemctl.h"
#include "support/standin_run.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

using fw::Json;
using fw::test::ProgramRun;
using fw::test::TempProject;

class SelfCheckRunTest : public ::testing::Test {
protected:
    // The program with its own home over the project, and the check
    // server's address and token the first-run checks type in.
    QProcessEnvironment environment() const
    {
        auto environment = fw::test::isolatedProgramEnvironment(user, project);
        environment.insert("FERNWHISTLE_STANDIN_TODAY", "2026-09-14");
        environment.insert("FERNWHISTLE_CHECK_URL", "https://canvas.school.example");
        environment.insert("FERNWHISTLE_CHECK_TOKEN", "7~CheckToken0123456789");
        return environment;
    }
    ProgramRun run(const QStringList& arguments, int timeoutMs = 120000) const
    {
        return fw::test::runProgram(arguments, environment(), timeoutMs);
    }

    // A project that the stand-in engine connected and synced.
    void connectProject()
    {
        project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}});
        project.writeFile("secrets/canvas_token", "fixture");
        ASSERT_TRUE(fw::test::runStandInSync(project, {"--run-source", "setup", "--sync-mode", "full"}).succeeded());
    }

    static void expectPicture(const QString& path)
    {
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(1040, 800)) << path.toStdString();
    }

    TempProject user;
    TempProject project;
};

TEST_F(SelfCheckRunTest, UICheckOnAFreshProjectRendersTheFirstRunScreen)
{
    project.writeConfig(Json::object());
    const ProgramRun result = run({"--beta-ui-check"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.outText(), QStringLiteral("全新用户进入 Setup；地址与密码字段已渲染。\n"));
    expectPicture(project.filePath("cache/setup-check.png"));
    // The typed token stays in memory: nothing was connected or stored.
    EXPECT_FALSE(QFileInfo::exists(project.filePath("secrets/canvas_token")));
}

TEST_F(SelfCheckRunTest, UICheckOnAConfiguredProjectRendersAllFivePages)
{
    connectProject();
    const ProgramRun result = run({"--beta-ui-check"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.outText(), QStringLiteral("已连接用户进入主界面；配置重载和四页渲染通过。\n"));
    for (const char* page : {"今日", "课程", "课表", "动态", "设置"})
        expectPicture(project.filePath(QStringLiteral("cache/page-%1.png").arg(QString::fromUtf8(page))));
}

TEST_F(SelfCheckRunTest, ConnectCheckConnectsInstallsTheJobsAndRemovesThemAgain)
{
    project.writeConfig(Json::object());
    // A service manager that accepts everything and logs what it was asked.
    const fw::test::RecordingSystemctl systemctl;
    ASSERT_TRUE(systemctl.isValid());
    auto env = environment();
    env.insert("PATH", systemctl.searchPath(env.value("PATH")));

    const ProgramRun result = fw::test::runProgram({"--beta-connect-check"}, env);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.outText(), QStringLiteral("首次连接按钮、错误输入、同步进入主界面和自动安装通过（隔离测试）。\n"));
    const Json config = project.readJson("config.json");
    EXPECT_EQ(config["setup_complete"], true);
    EXPECT_EQ(config["auto_sync_enabled"], false);
    // The jobs were switched on, then both switched off again at the end.
    const QString label = QString::fromStdString(config["launch_agent_label"].get<std::string>());
    const QStringList commands = systemctl.calls();
    const auto lastIndex = [&](const QString& command) { return commands.lastIndexOf(command); };
    const qsizetype enabled = lastIndex("--user enable --now " + project.filePath("cache/LaunchAgents/" + label + ".timer"));
    ASSERT_GE(enabled, 0) << commands.join('\n').toStdString();
    EXPECT_GT(lastIndex("--user disable --now " + label + ".watcher.timer " + label + ".watcher.service"), enabled);
    EXPECT_GT(lastIndex("--user disable --now " + label + ".timer " + label + ".service"), enabled);
    EXPECT_FALSE(QFileInfo::exists(project.filePath("cache/LaunchAgents/" + label + ".service")));
}

TEST_F(SelfCheckRunTest, FastRefreshCheckRunsOneRealSync)
{
    connectProject();
    const ProgramRun result = run({"--test-refresh"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.outText(),
              QStringLiteral("真实 Fast Refresh 通过：状态检查完成；无变化复用原 UI 快照，有变化才提交。\n"));
    // The last sync is the app's fast one, not the full one that set it up.
    const Json status = project.readJson("data/sync_status.json");
    EXPECT_EQ(status["run_source"], "app");
    EXPECT_EQ(status["sync_mode"], "fast");
}

TEST_F(SelfCheckRunTest, ExternalConnectionActionsLeaveTheApplicationRunning)
{
    connectProject();
    for (const QStringList& arguments :
         {QStringList{"--credential-authorize"}, QStringList{"--external-connect", "gradescope"}}) {
        // Unlike the checks, the actions print no verdict and do not end
        // the process: it is still running when the test stops it.
        const ProgramRun result = run(arguments, 6000);
        EXPECT_FALSE(result.finished) << arguments.first().toStdString() << " ended: " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
}

} // namespace
