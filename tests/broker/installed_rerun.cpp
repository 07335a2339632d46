#include "installed_rerun.h"

#include "private_secret_service.h"
#include "test_installation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace fw::test {
namespace {

constexpr char kInstalledBroker[] = "FW_TEST_INSTALLED_BROKER";
// A copy that drives browsers starts a display and web processes of its
// own; on a busy machine that takes far longer than a broker exchange.
// Still less than CTest's limit, so the copy's output is shown.
constexpr int kCopyRunMs = 240000;

} // namespace

bool runsInInstallation()
{
    return qEnvironmentVariableIsSet(kInstalledBroker);
}

QString installedBroker()
{
    return qEnvironmentVariable(kInstalledBroker);
}

void rerunInInstallation()
{
    PrivateSecretService service;
    if (!service.failure().isEmpty())
        GTEST_SKIP() << "No private Secret Service: " << service.failure().toStdString();
    TestInstallation installation(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(installation.isValid());
    QProcessEnvironment environment = service.environment();
    environment.insert(kInstalledBroker, installation.broker());
    // A sanitizer run's rules hold for the copy too; without them the copy's
    // leak check, which the run turns off, would fail it at exit.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    const ProcessResult run = runProcess(installation.mainProgram(), {filter}, environment, {}, kCopyRunMs);
    ASSERT_TRUE(run.finished) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The copy ran the test itself, and did not skip it.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test.")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("[  SKIPPED ]")) << run.out.toStdString();
}

} // namespace fw::test
