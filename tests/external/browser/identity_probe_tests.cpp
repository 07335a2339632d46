// The identity probe as the machine sees it: three separate runs of the
// program share one persistent store. "write" leaves the markers, "read" in
// a new process finds the lasting ones (and not the tab-only one), "delete"
// clears them, and "read" then fails. Each run prints exactly one line.
#include "virtual_display.h"

#include "external/browser/identity_probe.h"
#include "external/browser_identity.h"
#include "platform/exclusive_file_lock.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace fw;
using namespace fw::test;

namespace {

QProcessEnvironment probeEnvironment(const QString& home)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("FERNWHISTLE_HOME"), home + QStringLiteral("/project"));
    environment.remove(QStringLiteral("FERNWHISTLE_TESTING"));
    return environment;
}

// One run of the probe. Its own 15-second time-out answers false whatever
// the profile holds; a machine too busy to start the browser within it
// learns nothing about the profile from that run, so the run is repeated.
// Every action is safe to repeat.
ProgramRun runProbe(const char* action, const QProcessEnvironment& environment)
{
    constexpr qint64 kProbeTimeOutMs = 15000;
    ProgramRun run;
    for (int attempt = 0; attempt < 4; ++attempt) {
        run = runProgram({QStringLiteral("--identity-browser-probe"), QString::fromLatin1(action)}, environment);
        if (run.finished && run.elapsedMs < kProbeTimeOutMs)
            break;
    }
    return run;
}

QByteArray verdict(bool success)
{
    return success ? QByteArrayLiteral("{\"browser_identity_check_success\":true}\n")
                   : QByteArrayLiteral("{\"browser_identity_check_success\":false}\n");
}

TEST(IdentityProbe, WriteReadDeleteReadAcrossProcesses)
{
    ASSERT_TRUE(ensureVirtualDisplay());
    QTemporaryDir home;
    const auto environment = probeEnvironment(home.path());
    const auto probe = [&](const char* action) { return runProbe(action, environment); };

    const ProgramRun write = probe("write");
    EXPECT_EQ(write.out, verdict(true)) << write.errText().toStdString();
    const QString folder = home.path() + QStringLiteral("/data/Fernwhistle/WebProfiles/")
        + academicProfileIdentifierText(AcademicIdentityFixtureDelegate::fixtureConnection());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(probe("read").out, verdict(true));
    EXPECT_EQ(probe("delete").out, verdict(true));
    EXPECT_EQ(probe("read").out, verdict(false));
    EXPECT_EQ(probe("inspect").out, verdict(false)) << "an unknown action fails once the page has loaded";
}

// Another process holds the profile, as a worker's run or a second window
// would: "delete" cannot reach its data and says so, and the data stays
// until a "delete" that can reach it.
TEST(IdentityProbe, DeleteFailsWhileAnotherProcessHoldsTheProfile)
{
    ASSERT_TRUE(ensureVirtualDisplay());
    QTemporaryDir home;
    const auto environment = probeEnvironment(home.path());
    const auto probe = [&](const char* action) { return runProbe(action, environment); };
    ASSERT_EQ(probe("write").out, verdict(true));
    const QString folder = home.path() + QStringLiteral("/data/Fernwhistle/WebProfiles/")
        + academicProfileIdentifierText(AcademicIdentityFixtureDelegate::fixtureConnection());

    const auto held = tryExclusiveFileLock(folder + QStringLiteral("/profile.lock"));
    ASSERT_TRUE(held);
    const ProgramRun refused = probe("delete");
    releaseFileLock(*held);
    EXPECT_EQ(refused.out, verdict(false)) << refused.errText().toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/cookies.sqlite")));
    EXPECT_EQ(probe("read").out, verdict(true)) << "the cookie and the stored marker are still there";

    EXPECT_EQ(probe("delete").out, verdict(true));
    EXPECT_EQ(probe("read").out, verdict(false));
}

TEST(IdentityProbe, ReadWithoutAnEarlierWriteFails)
{
    ASSERT_TRUE(ensureVirtualDisplay());
    QTemporaryDir home;
    const ProgramRun read = runProbe("read", probeEnvironment(home.path()));
    EXPECT_TRUE(read.finished);
    EXPECT_EQ(read.out, verdict(false));
}

} // namespace
