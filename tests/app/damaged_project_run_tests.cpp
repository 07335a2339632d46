// Damaged projects given to the program itself: the offline self-check
// process over a damaged profile ends on its own within its time limit with
// its verdict, a configuration nested 100,000 levels does not stop the
// desktop program from starting, and documents whose content is huge but
// inside their size caps do not stop its window from drawing every page.
// No run changes the project.
#include "support/document_damages.h"
#include "support/program_run.h"
#include "support/standin_run.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include "core/json_document.h"

#include <QFile>

#include <algorithm>
#include <iostream>

namespace {

using fw::Json;
using fw::test::ProgramRun;
using fw::test::TempProject;

const Json& kLockedDown = fw::test::lockedDownProfileConfig();

class DamagedProjectRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"}});
        project.writeFile("secrets/canvas_token", "fixture");
        ASSERT_TRUE(fw::test::runStandInSync(project, {"--run-source", "app"}, "2026-09-14").succeeded());
    }

    // The program read-only over the project, with its own home.
    ProgramRun run(const QStringList& arguments, int timeoutMs = 120000) const
    {
        auto environment = fw::test::isolatedProgramEnvironment(user, project);
        environment.insert("FERNWHISTLE_READ_ONLY", "1");
        environment.insert("FERNWHISTLE_STANDIN_TODAY", "2026-09-14");
        return fw::test::runProgram(arguments, environment, timeoutMs);
    }

    void damage(const char* relative, const char* damageName) const
    {
        const fw::test::DocumentDamage& damage = fw::test::documentDamage(damageName);
        damage.apply(project.filePath(relative), project.readFile(relative), QByteArray(relative).endsWith(".jsonl"));
    }

    TempProject user;
    TempProject project;
    TempProject output;
};

TEST_F(DamagedProjectRunTest, OfflineCheckOfADamagedProfileFailsInTimeAndChangesNothing)
{
    project.writeConfig(kLockedDown);
    const struct {
        const char* document;
        const char* damage;
    } cases[] = {
        {"data/school_state.json", "FIFO"},
        {"data/school_state.json", "50 MB string"},
        {"data/daily_quests.json", "link to /dev/urandom"},
        {"data/task_completion.json", "100,000-deep nesting"},
        {"data/personal_schedule.json", "link to /dev/zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + ": " + c.damage);
        const QByteArray original = project.readFile(c.document);
        damage(c.document, c.damage);
        const std::string before = fw::test::folderTreeDigest(project.path());
        const ProgramRun result = run({"--student-offline-check", output.filePath("result")});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exit, QProcess::NormalExit);
        // The store shows the data error, so the check fails, and says
        // nothing of a pass.
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_EQ(fw::test::folderTreeDigest(project.path()), before);
        RecordProperty(std::string(c.document) + " " + c.damage + " ms", static_cast<int>(result.elapsedMs));
        QFile::remove(project.filePath(c.document));
        project.writeFile(c.document, original);
    }
}

// The store's first read of the configuration happens at every launch; a
// recursive parse of this file crashed the program before its window.
TEST_F(DamagedProjectRunTest, AConfigurationNested100000LevelsStillLetsTheProgramStart)
{
    damage("config.json", "100,000-deep nesting");
    const std::string before = fw::test::folderTreeDigest(project.path(), {"cache"});

    const ProgramRun check = run({"--student-offline-check", output.filePath("result")});
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.exit, QProcess::NormalExit);
    // Unreadable, the configuration counts as none: the profile needs setup.
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(output.readJson("result/native-result.json").value("setup_needed", false), true);

    // The desktop program itself: it starts, shows the first-run screen and
    // ends its self-check normally.
    const ProgramRun launch = run({"--beta-ui-check"});
    ASSERT_TRUE(launch.finished);
    EXPECT_EQ(launch.exit, QProcess::NormalExit);
    EXPECT_EQ(launch.status, 0);
    EXPECT_EQ(QString::fromUtf8(launch.out), QStringLiteral("全新用户进入 Setup；地址与密码字段已渲染。\n"));
    // Only the check's own pictures were added (under cache/).
    EXPECT_EQ(fw::test::folderTreeDigest(project.path(), {"cache"}), before);
}

// A wrapping label given a 3.3 MB address, and one item built for each of
// 18,933 connections or of a status list's hundred thousand rows, held the
// window for many minutes; a list grown to 19 MB in the status or the
// timetable, or a million automatic run hours, still held it for up to two
// minutes, copied per row or written out whole. The window now draws every
// page, Settings with its sources and platforms among them, over each kind
// of content, well within the run's limit of three minutes: nearly three
// times the 64 s the slowest took on a busy machine. How that compares
// with an undamaged launch is measured by bench/huge_content.cpp, not
// here: a busy machine slows one launch and not the other.
// One test for each kind of content: the launches of all of them together
// outlast a test's time on a busy two-core machine.
class HugeContentRun : public DamagedProjectRunTest, public ::testing::WithParamInterface<std::size_t> {};

// The run's limit: a launch still running then is killed, unfinished.
constexpr int kLimitMs = 180000;

TEST_P(HugeContentRun, InsideTheSizeCapsStillLetsTheWindowDrawEveryPage)
{
    project.writeConfig(kLockedDown);
    const fw::test::OversizedContent& content = fw::test::oversizedContents().at(GetParam());
    const QByteArray grown = content.make(project.readFile(content.document));
    // Inside the caps and well formed: the program loads it rather than
    // setting it aside as damaged.
    ASSERT_TRUE(fw::parseJsonValue(grown).has_value());
    project.writeFile(content.document, grown);
    const std::string before = fw::test::folderTreeDigest(project.path(), {"cache"});
    const ProgramRun launch = run({"--beta-ui-check"}, kLimitMs);
    RecordProperty("ms", static_cast<int>(launch.elapsedMs));
    std::cout << content.name << ": " << launch.elapsedMs << " ms" << (launch.finished ? "" : " (killed)") << std::endl;
    EXPECT_TRUE(launch.finished) << "the window did not finish drawing its pages";
    EXPECT_EQ(launch.exit, QProcess::NormalExit);
    EXPECT_EQ(launch.status, 0) << launch.errText().toStdString();
    EXPECT_EQ(QString::fromUtf8(launch.out), QStringLiteral("已连接用户进入主界面；配置重载和四页渲染通过。\n"));
    EXPECT_EQ(fw::test::folderTreeDigest(project.path(), {"cache"}), before);
}

INSTANTIATE_TEST_SUITE_P(EachContent, HugeContentRun,
                         ::testing::Range<std::size_t>(0, fw::test::oversizedContents().size()),
                         [](const auto& info) { return fw::test::oversizedContentTestName(info.param); });

// A project the program only looks at never reads its sync status, so the
// runs above leave the pages built from the status alone. In a project it
// may write to, the status whose coverage lists many thousand courses was
// copied per task, per source row and per course by the pages built from
// it, and held the window for over a minute and two gigabytes; the window
// now draws every page within the run's limit (bench/huge_content.cpp
// compares it with an undamaged launch).
TEST_F(DamagedProjectRunTest, AGrownCoverageInAProjectInUseStillLetsTheWindowDrawEveryPage)
{
    project.writeConfig({{"setup_complete", true}, {"canvas_base_url", "https://canvas.demo.edu"},
                         {"auto_sync_enabled", false}, {"notifications_enabled", false},
                         {"allow_new_model_calls", false}, {"allow_connection_read", false}});
    const auto& contents = fw::test::oversizedContents();
    const auto content = std::find_if(contents.begin(), contents.end(), [](const auto& c) {
        return std::string(c.name) == "sync_status coverage courses grown to 19 MB";
    });
    ASSERT_NE(content, contents.end());
    const QByteArray grown = content->make(project.readFile(content->document));
    const Json status = fw::parseJsonValue(grown).value_or(Json());
    ASSERT_GT(status["task_source_coverage"]["courses"].size(), 10000u);
    project.writeFile(content->document, grown);
    auto environment = fw::test::isolatedProgramEnvironment(user, project);
    environment.insert("FERNWHISTLE_STANDIN_TODAY", "2026-09-14");
    const ProgramRun run = fw::test::runProgram({"--beta-ui-check"}, environment, kLimitMs);
    RecordProperty("ms", static_cast<int>(run.elapsedMs));
    std::cout << content->name << " in a project in use: " << run.elapsedMs << " ms"
              << (run.finished ? "" : " (killed)") << std::endl;
    EXPECT_TRUE(run.finished) << "the window did not finish drawing its pages";
    EXPECT_EQ(run.status, 0) << run.errText().toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("已连接用户进入主界面；配置重载和四页渲染通过。\n"));
}

// Qt reads the preferences file blocking: a FIFO there hung the program
// at launch. The program now starts with its preferences elsewhere for the
// run and leaves the file as it is.
TEST_F(DamagedProjectRunTest, AFifoOrDeviceInPlaceOfThePreferencesFileDoesNotStopTheProgram)
{
    project.writeConfig(Json::object());
    for (const char* damageName : {"FIFO", "link to /dev/zero"}) {
        SCOPED_TRACE(damageName);
        const QString settings = user.filePath(".config/Fernwhistle/Fernwhistle.conf");
        fw::test::documentDamage(damageName).apply(settings, {}, false);
        const std::string before = fw::test::folderTreeDigest(user.path());
        const ProgramRun launch = run({"--beta-ui-check"});
        ASSERT_TRUE(launch.finished);
        EXPECT_EQ(launch.exit, QProcess::NormalExit);
        EXPECT_EQ(launch.status, 0);
        EXPECT_EQ(QString::fromUtf8(launch.out), QStringLiteral("全新用户进入 Setup；地址与密码字段已渲染。\n"));
        EXPECT_EQ(fw::test::folderTreeDigest(user.path()), before);
    }
}

} // namespace
