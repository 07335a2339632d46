// The offline self-check run as a program over a synthetic, locked-down
// profile: the store loads it read-only and every page is rendered.
#include "support/program_run.h"
#include "support/standin_run.h"
#include "support/temp_project.h"
#include "support/writes_in_flight.h"

#include "platform/secure_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

using fw::Json;
using fw::test::TempProject;

const Json& kLockedDown = fw::test::lockedDownProfileConfig();

// The offline check, read-only and in test mode, over the profile at `home`.
fw::test::ProgramRun runCheck(const QString& home, const QString& output)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FERNWHISTLE_TESTING", "1");
    environment.insert("FERNWHISTLE_READ_ONLY", "1");
    environment.insert("FERNWHISTLE_HOME", home);
    return fw::test::runProgram({"--student-offline-check", output}, environment, 60000);
}

TEST(OfflineCheckRunTest, RendersEveryPageOfASetUpProfile)
{
    TempProject home;
    home.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}});
    home.writeFile("secrets/canvas_token", "fixture");
    // The stand-in writes the documents while the profile is writable; then
    // the profile is locked down as a distribution fixture.
    ASSERT_TRUE(fw::test::runStandInSync(home, {"--run-source", "app"}).succeeded());
    home.writeConfig(kLockedDown);

    TempProject out;
    const fw::test::ProgramRun check = runCheck(home.path(), out.filePath("result"));
    ASSERT_TRUE(check.finished);
    ASSERT_EQ(check.exit, QProcess::NormalExit);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "STUDENT_OFFLINE_NATIVE_CHECK_PASS\n");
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
    const fw::test::ProgramRun check = runCheck(home.path(), out.filePath("result"));
    ASSERT_TRUE(check.finished);
    ASSERT_EQ(check.exit, QProcess::NormalExit);
    EXPECT_EQ(check.status, 0);
    const Json result = out.readJson("result/native-result.json");
    EXPECT_EQ(result["setup_needed"], true);
    EXPECT_EQ(result["pages"], Json::array());
    EXPECT_TRUE(QFileInfo::exists(out.filePath("result/setup.png")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("secrets/canvas_token")));
}

// Two checks writing into one output folder at once: the first one's result
// is held with its temporary complete while a whole second check runs
// beside it, and someone else held the folder locked as a writer of an
// earlier version did while clearing leftovers. The second check passes,
// the first one's temporary outlives it, and the first result lands.
TEST(OfflineCheckRunTest, ACheckBesideAWriteInFlightLeavesItsTemporary)
{
    TempProject home;
    home.writeFile("config.json", "{}");
    TempProject out;
    ASSERT_TRUE(QDir().mkpath(out.filePath("result")));
    fw::test::FolderHeldLocked olderCheck(out.filePath("result"));
    ASSERT_TRUE(olderCheck.locked());
    std::optional<fw::test::ProgramRun> second;
    fw::test::BesideWriteInFlight beside([&] {
        olderCheck.release();
        second = runCheck(home.path(), out.filePath("result"));
    });

    EXPECT_TRUE(fw::writeFileAtomically(out.filePath("result/native-result.json"), "{\"first\": true}"));
    ASSERT_TRUE(beside.ran());
    EXPECT_TRUE(beside.temporaryOutlivedIt()) << "the second check removed the first one's temporary";
    ASSERT_TRUE(second && second->finished);
    EXPECT_EQ(second->status, 0);
    EXPECT_EQ(second->out, "STUDENT_OFFLINE_NATIVE_CHECK_PASS\n");
    EXPECT_EQ(out.readJson("result/native-result.json"), Json({{"first", true}}));
    EXPECT_EQ(QDir(out.filePath("result")).entryList({".native-result.json.*"}, QDir::Files | QDir::Hidden),
              QStringList{});
}

} // namespace
