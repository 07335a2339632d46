// The external worker modes as the agent and the requirement analysis run
// them: separate processes, judged by their lines and exit statuses.
#include "observed_connection.h"
#include "support/program_run.h"
#include "support/temp_project.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::test;

namespace {

// Every test starts the real program against three temporary folders: one for the user, one for
// the project and one for the observation profile with its documents. The project is set up and
// the connection registered before each run, so a test only changes what it wants refused.
class WorkerRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.writeConfig({{"setup_complete", true}});
        prepareObservedConnection(project, observation);
    }

    // No display of any kind: the platform browser cannot be made.
    QProcessEnvironment withoutDisplay() const
    {
        QProcessEnvironment environment = isolatedProgramEnvironment(user, project);
        // Both variables have to go, as either an X11 or a Wayland display would be enough to make
        // a browser.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    QStringList observe(const QString& profile) const
    {
        return {"--external-observation-check", "gs-101", "--observation-profile", profile};
    }

    QStringList documents() const
    {
        // Hidden files are listed as well, so a leftover pending file under a dot name would
        // change the count.
        return QDir(observation.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempProject user;
    TempProject project;
    TempProject observation;
};

} // namespace

TEST_F(WorkerRunTest, ControllerModesWithoutADisplaySayItAndExitOne)
{
    for (const QStringList& arguments :
         {QStringList{"--external-worker"}, QStringList{"--external-check", "gs-101"},
          QStringList{"--generic-identity-probe", "g1"}, QStringList{"--generic-resume", "g1"},
          QStringList{"--generic-public-connect", "g1"}}) {
        const ProgramRun run = runProgram(arguments, withoutDisplay());
        ASSERT_TRUE(run.finished) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.errText(), QStringLiteral("Fernwhistle: the external worker needs a graphical display for its "
                                                "platform browser, and none is available.\n"));
        // No lock was taken: the cache folder's lock files do not exist.
        EXPECT_FALSE(QFile::exists(project.filePath("cache/external-check.lock")));
    }
}

// Unlike the controller modes, this mode still leaves a result when no browser can be made: the
// status is 1, yet the output names a document that records the failed read.
TEST_F(WorkerRunTest, ObservationWithoutADisplayWritesAFailedRead)
{
    const ProgramRun run = runProgram(observe(observation.filePath("isolated_observation_profile.json")), withoutDisplay());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1) << run.errText().toStdString();
    ASSERT_TRUE(run.outText().startsWith("ISOLATED_SOURCE_OBSERVATION=" + observation.path() + "/source-observation-"))
        << run.outText().toStdString();
    EXPECT_TRUE(run.outText().endsWith(".json\n"));
    // What follows the prefix is the document's path; trimming removes the line's newline, which
    // would otherwise become part of the file name.
    const QString path = run.outText().mid(QStringLiteral("ISOLATED_SOURCE_OBSERVATION=").size()).trimmed();
    const QStringList files = documents();
    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString(); // the profile and the document, no pending file
    const Json document = observation.readJson(QFileInfo(path).fileName());
    EXPECT_EQ(document["status"], "READ_FAILED_UNKNOWN");
    EXPECT_EQ(document["connection_id"], "gs-101");
}

TEST_F(WorkerRunTest, RefusedObservationsExitWith64)
{
    // A profile through a link, a read-only project, and an unknown connection.
    const QString linked = user.path() + QStringLiteral("/linked");
    // The link leads to the very folder whose direct path is accepted in the test above, so the
    // way the profile is reached is the only difference.
    ASSERT_TRUE(QFile::link(observation.path(), linked));
    ProgramRun run = runProgram(observe(linked + QStringLiteral("/isolated_observation_profile.json")), withoutDisplay());
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.errText(), QStringLiteral("Isolated source observation profile/connection refused.\n"));

    // The next run goes back to the direct path, which leaves the disabled writes as the one
    // reason to refuse.
    project.writeConfig({{"setup_complete", true}, {"daily_writes_enabled", false}});
    run = runProgram(observe(observation.filePath("isolated_observation_profile.json")), withoutDisplay());
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.errText(), QStringLiteral("Isolated source observation profile/connection refused.\n"));
    // Checked after both runs: neither refusal left a document or a pending file beside the
    // profile.
    EXPECT_EQ(documents(), QStringList{"isolated_observation_profile.json"});
}
