// The program's command line, run as the engine and the agents run it.
#include "support/temp_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

using fw::test::TempProject;

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
};

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment, int waitMs = 30000)
{
    QProcess process;
    process.setProgram(fw::test::programPath());
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.start();
    ProgramRun run;
    run.finished = process.waitForFinished(waitMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment environmentWithHome(const QString& home)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FERNWHISTLE_HOME", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("FERNWHISTLE_TESTING");
    return environment;
}

TEST(ModeDispatchTest, ObservationArgumentsAreCheckedBeforeAnyOtherRole)
{
    TempProject home;
    const auto environment = environmentWithHome(home.path());
    const ProgramRun alone = runProgram({"--observation-profile", "/p.json"}, environment);
    EXPECT_EQ(alone.status, 64);
    EXPECT_EQ(alone.err, "Explicit isolated source observation arguments required.\n");
    // Even a background sync waits behind bad observation arguments.
    const ProgramRun withSync = runProgram({"--background-sync", "--observation-profile", "/p.json"}, environment);
    EXPECT_EQ(withSync.status, 64);
    const ProgramRun longID = runProgram({"--external-observation-check", QString(513, 'x'), "--observation-profile", "/p"}, environment);
    EXPECT_EQ(longID.status, 64);
}

TEST(ModeDispatchTest, TheOrderOfTestsDecidesNotTheOrderOfArguments)
{
    TempProject home;
    home.writeConfig({{"setup_complete", true}});
    home.writeJson("scenario.json", {{"exit_status", 75}, {"skip_documents", true}});
    auto environment = environmentWithHome(home.path());
    environment.insert("FERNWHISTLE_STANDIN_SCENARIO", home.filePath("scenario.json"));
    const ProgramRun run = runProgram({"--student-offline-check", home.path(), "--background-sync"}, environment);
    EXPECT_EQ(run.status, 75); // the background sync ran and passed the engine's status on
}

// A project folder the engine cannot be started in is a failed launch, not
// an engine that exited with 127: root enters folders whatever their modes,
// so the folders here are a path through a file and one that is gone.
TEST(ModeDispatchTest, BackgroundSyncInAFolderThatCannotBeEnteredFailsToStart)
{
    TempProject home;
    home.writeConfig({{"setup_complete", true}});
    home.writeFile("plain", "not a folder");
    for (const QString& project : {home.filePath("plain/project"), home.filePath("removed/project")}) {
        SCOPED_TRACE(project.toStdString());
        const ProgramRun run = runProgram({"--background-sync"}, environmentWithHome(project));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.toStdString(), "Fernwhistle 后台同步无法启动。\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(ModeDispatchTest, SchedulerCheckOutsideTestingExitsTwoSilently)
{
    TempProject home;
    const ProgramRun run = runProgram({"--beta-scheduler-check"}, environmentWithHome(home.path()));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(ModeDispatchTest, OfflineCheckWithTheWrongArgumentCountRefuses)
{
    TempProject home;
    auto environment = environmentWithHome(home.path());
    environment.insert("FERNWHISTLE_TESTING", "1");
    environment.insert("FERNWHISTLE_READ_ONLY", "1");
    for (const QStringList& arguments : {QStringList{"--student-offline-check"},
                                         QStringList{"--student-offline-check", "/tmp/a", "/tmp/b"}}) {
        const ProgramRun run = runProgram(arguments, environment);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.err, "Explicit isolated offline check environment required.\n");
    }
}

TEST(ModeDispatchTest, AReaderOptionWithoutItsValueFallsThroughToTheDesktop)
{
    TempProject home;
    home.writeConfig({{"setup_complete", true}});
    // The desktop application starts and keeps running until it is closed.
    const ProgramRun run = runProgram({"--intelligence-text"}, environmentWithHome(home.path()), 2500);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
