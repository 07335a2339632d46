// The broker program itself, started by programs that are and are not its
// bundle's main program. No Secret Service is reachable here: these runs
// point the session bus at a socket that does not exist.
#include "test_installation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

using fw::test::ProcessResult;
using fw::test::runProcess;
using fw::test::TestInstallation;
using nlohmann::json;

QProcessEnvironment environmentWithoutBus(const QTemporaryDir& dir)
{
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/bin:/bin");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath("no-bus"));
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    environment.insert("HOME", dir.path());
    return environment;
}

const json kRefused = {{"ok", false}, {"status", -25293}};

TEST(BrokerProgramTest, AParentThatIsNotTheBundlesProgramIsRefused)
{
    QTemporaryDir dir;
    const std::string save = json{{"version", 1}, {"operation", "save"}, {"account", "a"}, {"value", json::object()}}.dump();
    // The test itself is the parent here; a large request shows that the
    // refused broker neither reads it nor hangs on it.
    for (const QByteArray& input : {QByteArray::fromStdString(save), QByteArray(3 * 1048576, ' '), QByteArray()}) {
        const ProcessResult run = runProcess(fw::test::buildBroker(), {}, environmentWithoutBus(dir), input);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(json::parse(run.out.toStdString()), kRefused);
        EXPECT_TRUE(run.err.isEmpty());
    }
}

TEST(BrokerProgramTest, BundlesOwnProgramGetsThroughToTheKeychain)
{
    QTemporaryDir dir;
    TestInstallation installation(fw::test::vaultDriver());
    ASSERT_TRUE(installation.isValid());
    // The parent check passes; the missing Secret Service is reported as
    // such, and nothing falls back to a file.
    const ProcessResult run = runProcess(installation.mainProgram(), {"read", "acct"}, environmentWithoutBus(dir));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(json::parse(run.out.toStdString()), json({{"ok", false}, {"status", -25291}}));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A broker copied next to another program still refuses that program.
    const ProcessResult direct = runProcess(installation.broker(), {}, environmentWithoutBus(dir),
                                            R"({"version":1,"operation":"read","account":"acct"})");
    EXPECT_EQ(json::parse(direct.out.toStdString()), kRefused);
}

TEST(BrokerProgramTest, ClientRefusesAnInstallationOthersCanChange)
{
    QTemporaryDir dir;
    TestInstallation installation(fw::test::vaultDriver());
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(QFile::setPermissions(installation.broker(), QFile::permissions(installation.broker()) | QFile::WriteOther));
    const ProcessResult run = runProcess(installation.mainProgram(), {"read", "acct"}, environmentWithoutBus(dir));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(json::parse(run.out.toStdString()), kRefused);
}

} // namespace
