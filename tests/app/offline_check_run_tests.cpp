// The offline self-check run as a program over a synthetic, locked-down
// profile: the store loads it read-only and every page is rendered.
#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

using fw::Json;
using fw::test::TempProject;

const Json kLockedDown = {{"setup_complete", true},           {"canvas_base_url", "https://canvas.demo.edu"},
                          {"distribution_fixture", true},     {"daily_writes_enabled", false},
                          {"auto_sync_enabled", false},       {"notifications_enabled", false},
                          {"allow_new_model_calls", false},   {"allow_connection_read", false}};

QProcess::ExitStatus runCheck(const QString& home, const QString& output, QByteArray& out, int& status)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FERNWHISTLE_TESTING", "1");
    environment.insert("FERNWHISTLE_READ_ONLY", "1");
    environment.insert("FERNWHISTLE_HOME", home);
    process.setProcessEnvironment(environment);
    process.start(fw::test::programPath(), {"--student-offline-check", output});
    process.waitForFinished(60000);
    out = process.readAllStandardOutput();
    status = process.exitCode();
    return process.exitStatus();
}

TEST(OfflineCheckRunTest, RendersEveryPageOfASetUpProfile)
{
    TempProject home;
    home.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}});
    home.writeFile("secrets/canvas_token", "fixture");
    // The stand-in writes the documents while the profile is writable; then
    // the profile is locked down as a distribution fixture.
    fw::EngineInvocation sync;
    const QString resources = fw::Bundle::resourcesPath();
    sync.interpreter = fw::bundledInterpreterPath(resources);
    sync.project = home.path();
    sync.module = resources + "/engine/engine.pyc";
    sync.flags = {"--run-source", "app"};
    sync.environment = fw::engineEnvironment(home.path());
    ASSERT_TRUE(fw::runEngineBlocking(sync).succeeded());
    home.writeConfig(kLockedDown);

    TempProject out;
    QByteArray printed;
    int status = -1;
    ASSERT_EQ(runCheck(home.path(), out.filePath("result"), printed, status), QProcess::NormalExit);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "STUDENT_OFFLINE_NATIVE_CHECK_PASS\n");
    const Json result = out.readJson("result/native-result.json");
    EXPECT_EQ(result["setup_needed"], false);
    EXPECT_EQ(result["writes_enabled"], false);
    EXPECT_EQ(result["automatic_enabled"], false);
    EXPECT_GT(result["course_count"].get<int>(), 0);
    EXPECT_EQ(result["pages"], Json::array({"今日", "课程", "课表", "动态", "设置"}));
    for (const QString& name : {QStringLiteral("今日.png"), QStringLiteral("设置.png"), QStringLiteral("small-window.png")})
        EXPECT_GT(QFileInfo(out.filePath("result/" + name)).size(), 1000) << name.toStdString();
    // The check never wrote into the profile.
    EXPECT_EQ(home.readJson("config.json"), kLockedDown);
}

TEST(OfflineCheckRunTest, AProfileThatNeedsSetupRendersTheSetupScreen)
{
    TempProject home;
    home.writeFile("config.json", "{}");
    TempProject out;
    QByteArray printed;
    int status = -1;
    ASSERT_EQ(runCheck(home.path(), out.filePath("result"), printed, status), QProcess::NormalExit);
    EXPECT_EQ(status, 0);
    const Json result = out.readJson("result/native-result.json");
    EXPECT_EQ(result["setup_needed"], true);
    EXPECT_EQ(result["pages"], Json::array());
    EXPECT_TRUE(QFileInfo::exists(out.filePath("result/setup.png")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("secrets/canvas_token")));
}

} // namespace
