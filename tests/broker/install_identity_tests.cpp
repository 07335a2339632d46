// The install-identity check that the main program and the broker run on
// each other, on temporary installations.
#include "test_installation.h"

#include "platform/install_identity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fw::test::TestInstallation;

// The bundle's root is the folder above Helpers, and the main program lies directly in that root.
// The test creates none of these paths.
TEST(InstallIdentityTest, BrokerMustLieInItsBundlesHelpersFolder)
{
    const auto programs = fw::bundleProgramsOfBroker("/opt/app/Fernwhistle/Helpers/FernwhistleConnection");
    ASSERT_TRUE(programs);
    EXPECT_EQ(programs->root, "/opt/app/Fernwhistle");
    EXPECT_EQ(programs->mainProgram, "/opt/app/Fernwhistle/Fernwhistle");
    // One condition fails at a time: first the folder is not Helpers, then the file name is wrong,
    // then there is no folder at all.
    EXPECT_FALSE(fw::bundleProgramsOfBroker("/opt/app/Fernwhistle/bin/FernwhistleConnection"));
    EXPECT_FALSE(fw::bundleProgramsOfBroker("/opt/app/Fernwhistle/Helpers/Connection"));
    EXPECT_FALSE(fw::bundleProgramsOfBroker("FernwhistleConnection"));
    EXPECT_FALSE(fw::bundleProgramsOfBroker(""));
}

TEST(InstallIdentityTest, InstallationMustBeClosedToOtherUsers)
{
    // change returns whether it worked, so a setup step that failed stops the test instead of
    // passing for a refusal.
    struct Case {
        const char* name;
        std::function<bool(const TestInstallation&)> change;
    };
    const auto chmodPath = [](const QString& path, mode_t mode) { return ::chmod(path.toLocal8Bit(), mode) == 0; };
    // Each case spoils one property of a good installation. Modes 0775 and 0757 add write
    // permission for the group and for others, while 0644 takes away only the right to execute.
    const std::vector<Case> cases = {
        {"bundle folder writable by the group",
         [&](const TestInstallation& i) { return chmodPath(i.root(), 0775); }},
        {"Helpers writable by everyone",
         [&](const TestInstallation& i) { return chmodPath(i.root() + "/Helpers", 0777); }},
        {"main program writable by the group",
         [&](const TestInstallation& i) { return chmodPath(i.mainProgram(), 0775); }},
        {"broker writable by others", [&](const TestInstallation& i) { return chmodPath(i.broker(), 0757); }},
        {"broker not executable", [&](const TestInstallation& i) { return chmodPath(i.broker(), 0644); }},
        {"broker missing", [](const TestInstallation& i) { return QFile::remove(i.broker()); }},
        {"main program replaced by a folder",
         [](const TestInstallation& i) {
             // The folder gets mode 0755, which is executable and closed to other writers, so its
             // not being a regular file is what must lead to the refusal.
             return QFile::remove(i.mainProgram()) && ::mkdir(i.mainProgram().toLocal8Bit(), 0755) == 0;
         }},
    };
    {
        // The control: without a change the same check accepts, so the refusals below come from
        // the changes and not from the way the installation is built.
        TestInstallation untouched(fw::test::vaultDriver());
        ASSERT_TRUE(untouched.isValid());
        EXPECT_TRUE(fw::installIsConsistent(fw::bundleProgramsAt(untouched.root().toStdString()), ::getuid()));
    }
    for (const Case& c : cases) {
        // A new installation for each case, so that the changes do not add up.
        TestInstallation installation(fw::test::vaultDriver());
        ASSERT_TRUE(installation.isValid());
        ASSERT_TRUE(c.change(installation)) << c.name;
        EXPECT_FALSE(fw::installIsConsistent(fw::bundleProgramsAt(installation.root().toStdString()), ::getuid()))
            << c.name;
    }
}

TEST(InstallIdentityTest, ProgramsOfAnotherOwnerAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    TestInstallation installation(fw::test::vaultDriver());
    ASSERT_TRUE(installation.isValid());
    // A group of -1 leaves the group as it is, so the owner is the only thing that differs.
    ASSERT_EQ(::chown(installation.broker().toLocal8Bit(), 4242, static_cast<gid_t>(-1)), 0);
    EXPECT_FALSE(fw::installIsConsistent(fw::bundleProgramsAt(installation.root().toStdString()), ::getuid()));
}

// Starts from the one combination that is accepted, this process with its own program and user,
// and then changes one argument at a time.
TEST(InstallIdentityTest, ProcessMustRunTheProgramFileItself)
{
    const std::string self = fw::runningExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fw::processRunsProgram(::getpid(), self, ::getuid()));
    EXPECT_FALSE(fw::processRunsProgram(::getpid(), self, ::getuid() + 1)); // another real user
    // This file exists but is not the one this process runs.
    EXPECT_FALSE(fw::processRunsProgram(::getpid(), fw::test::buildBroker().toStdString(), ::getuid()));
    EXPECT_FALSE(fw::processRunsProgram(0, self, ::getuid()));

    // A copy of the same bytes is another file.
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(self), copy));
    EXPECT_FALSE(fw::processRunsProgram(::getpid(), copy.toStdString(), ::getuid()));
}

TEST(InstallIdentityTest, DeletedProgramNoLongerCounts)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("sleeper");
    // A copy in a temporary folder can be deleted while it runs. It sleeps for 120 seconds, so it
    // outlasts the checks below.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess sleeper;
    sleeper.start(program, {"120"});
    ASSERT_TRUE(sleeper.waitForStarted(60000));
    const pid_t pid = static_cast<pid_t>(sleeper.processId());
    EXPECT_TRUE(fw::processRunsProgram(pid, program.toStdString(), ::getuid()));
    // Something else now lies at the path.
    ASSERT_TRUE(QFile::remove(program));
    // The new file has the same path and the same bytes as the one that was started, so a check
    // that compared only those would still accept it.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    EXPECT_FALSE(fw::processRunsProgram(pid, program.toStdString(), ::getuid()));
    sleeper.kill();
    // kill only sends the signal; the wait lets the process end before its folder is removed.
    sleeper.waitForFinished(60000);
}

} // namespace
