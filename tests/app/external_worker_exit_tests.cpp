// The background check modes end cleanly: when the disk is slow the result
// line is printed, every diagnostic the run recorded reaches its file, and
// the process exits with 0, instead of leaving writes queued for static
// destruction to run against objects already gone; and no process of the
// web engine that the run started outlives it, not even one whose page is
// busy in a script that never yields.
#include "external/browser/virtual_display.h"
#include "support/program_run.h"
#include "support/temp_project.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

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

// The web engine's processes among this process's children that still run,
// by number and name ("WebKitWebProces", "WebKitNetworkPr").
QMap<int, QString> runningWebEngineChildren()
{
    QMap<int, QString> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.read(1024);
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 2 || fields[1].toInt() != ::getpid() || fields[0] == "Z")
            continue;
        const QString name = QString::fromUtf8(text.mid(open + 1, close - open - 1));
        if (name.startsWith(QLatin1String("WebKit")))
            found.insert(pid, name);
    }
    return found;
}

} // namespace

TEST(ExternalWorkerExit, BackgroundChecksEndTheirWebProcessesBeforeTheyExit)
{
    if (!ensureVirtualDisplay())
        GTEST_SKIP() << "no X display to browse with here";
    // What the run leaves behind becomes this process's child when the run
    // ends, where it can be seen, and ended by its number.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_TRUE(runningWebEngineChildren().isEmpty());
    TempProject user;
    TempProject project;
    project.writeConfig({{"setup_complete", true}});
    project.writeDocument("external_grade_state.json", {{"connections", Json::array({checkedConnection()})}});
    ASSERT_TRUE(QDir().mkpath(project.filePath("cache")));
    QProcessEnvironment environment = isolatedProgramEnvironment(user, project);
    environment.insert("FW_TEST_BUSY_PAGE", "1");

    const ProgramRun run = runExecutable(QStringLiteral(FW_EXTERNAL_WORKER_EXIT_RUNNER),
                                         {"--external-check", "ww 101/a"}, environment, 90000);
    const QMap<int, QString> left = runningWebEngineChildren();
    for (auto it = left.begin(); it != left.end(); ++it) {
        ::kill(it.key(), SIGKILL);
        ::waitpid(it.key(), nullptr, 0);
    }

    ASSERT_TRUE(run.finished) << "the run hung after its result";
    EXPECT_EQ(run.status, 0) << run.errText().toStdString();
    // The page was read in its web view: the check went through.
    EXPECT_EQ(run.outText(), "WeBWorK 已检查。\n");
    QStringList names;
    for (auto it = left.begin(); it != left.end(); ++it)
        names << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    EXPECT_TRUE(left.isEmpty()) << "still running after the run: " << names.join(", ").toStdString();
}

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
