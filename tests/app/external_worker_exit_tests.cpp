// The background check modes end cleanly when the disk is slow: the result
// line is printed, every diagnostic the run recorded reaches its file, and
// the process exits with 0, instead of leaving writes queued for static
// destruction to run against objects already gone.
#include "support/program_run.h"
#include "support/temp_project.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

constexpr int kEvents = 40;

Json checkedConnection()
{
    // A space and a slash: the log's file name differs from the id.
    return Json{{"id", "ww 101/a"},         {"course_id", 41021},
                {"automatic_connection", true}, {"state", "connected"},
                {"credential_id", "CRED-1"},    {"source_platform", "WeBWorK"}};
}

} // namespace

TEST(ExternalWorkerExit, BackgroundChecksLandEveryDiagnosticBeforeTheyEnd)
{
    for (const QStringList& arguments : {QStringList{"--external-check", "ww 101/a"}, QStringList{"--external-worker"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TempProject user;
        TempProject project;
        project.writeConfig({{"setup_complete", true}});
        project.writeDocument("external_grade_state.json", {{"connections", Json::array({checkedConnection()})}});
        ASSERT_TRUE(QDir().mkpath(project.filePath("cache")));

        QProcessEnvironment environment = isolatedProgramEnvironment(user, project);
        environment.insert("FW_TEST_DIAGNOSTIC_EVENTS", QString::number(kEvents));
        // Each write waits as an fsync does on a busy disk at idle priority:
        // most writes are still queued when the check itself is over.
        environment.insert("FW_TEST_DIAGNOSTIC_WRITE_DELAY_MS", "50");
        const ProgramRun run = runExecutable(QStringLiteral(FW_EXTERNAL_WORKER_EXIT_RUNNER), arguments, environment, 90000);

        ASSERT_TRUE(run.finished) << "the run hung after its result";
        EXPECT_EQ(run.exit, QProcess::NormalExit) << run.errText().toStdString();
        EXPECT_EQ(run.status, 0) << run.errText().toStdString();
        EXPECT_EQ(run.outText(), "WeBWorK 已检查。\n");
        EXPECT_FALSE(run.errText().contains("QRegularExpression")) << run.errText().toStdString();

        const QStringList logs = QDir(project.filePath("cache")).entryList({"external-connection*"}, QDir::Files);
        EXPECT_EQ(logs, QStringList{"external-connection-ww_101_a.json"});
        const Json log = project.readJson("cache/external-connection-ww_101_a.json");
        EXPECT_EQ(log["connection_id"], "ww 101/a");
        ASSERT_TRUE(log["events"].is_array());
        ASSERT_EQ(log["events"].size(), static_cast<std::size_t>(kEvents));
        for (int i = 0; i < kEvents; ++i) {
            // In order, with the neutral keys only.
            EXPECT_EQ(log["events"][i], (Json{{"event", "navigation_finished"}, {"time", "t" + std::to_string(i)},
                                              {"reader_mode", "background"}}));
        }
        EXPECT_EQ(project.readFile("cache/external_connection_diagnostics.json"),
                  project.readFile("cache/external-connection-ww_101_a.json"));
    }
}
