// A sign-in through the login window against the real keychain: the
// credential broker on a private Secret Service (gnome-keyring on a private
// session bus). The broker answers only its own bundle's main program, so
// each test runs itself once more from a copy of this program installed as
// a bundle's main program, with the vault pointed at that bundle's broker;
// the copy does the work and the test passes when the copy's run passes.
// Browsers, the window and the engine are the controller fixture's fakes.
#include "connection_controller_fixture.h"

#include "broker/private_secret_service.h"
#include "broker/test_installation.h"
#include "external/connection_controller_texts.h"
#include "external/external_session_vault.h"

using namespace fw;
using namespace fw::testing;

namespace {

// Set in the copy: the broker of the bundle it runs from.
constexpr char kInstalledBroker[] = "FW_TEST_INSTALLED_BROKER";
constexpr std::int32_t kNoSuchItem = -25300;

class KeyringLoginChainTest : public ConnectionControllerFixture {
protected:
    void SetUp() override
    {
        if (!inInstallation())
            return;
        ExternalSessionVault::overrideHelperForTesting(qEnvironmentVariable(kInstalledBroker));
        // The controller's keychain is the real one; the log shows the order
        // of its calls.
        adjustServices = [this](ConnectionControllerServices& services) {
            services.readVaultItem = [this](const QString& account, bool interaction) {
                logVault((interaction ? "read! " : "read ") + account);
                return ExternalSessionVault::readVaultItem(account, interaction);
            };
            services.saveVaultItem = [this](const Json& value, const QString& account) {
                logVault("save " + account);
                ExternalSessionVault::saveVaultItem(value, account);
            };
            services.deleteVaultItem = [this](const QString& account) {
                logVault("delete " + account);
                ExternalSessionVault::deleteVaultItem(account);
            };
        };
    }
    void TearDown() override
    {
        if (inInstallation())
            ExternalSessionVault::overrideHelperForTesting(std::nullopt);
    }

    static bool inInstallation() { return qEnvironmentVariableIsSet(kInstalledBroker); }

    // Runs the current test in a copy of this program that is a bundle's
    // main program, on a Secret Service of its own; skips without one.
    void runInInstallation()
    {
        test::PrivateSecretService service;
        if (!service.failure().isEmpty())
            GTEST_SKIP() << "No private Secret Service: " << service.failure().toStdString();
        test::TestInstallation installation(QCoreApplication::applicationFilePath());
        ASSERT_TRUE(installation.isValid());
        QProcessEnvironment environment = service.environment();
        environment.insert(kInstalledBroker, installation.broker());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
        const test::ProcessResult run = test::runProcess(installation.mainProgram(), {filter}, environment);
        ASSERT_TRUE(run.finished) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        // The copy ran the test itself, and did not skip it.
        EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test.")) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains("[  SKIPPED ]")) << run.out.toStdString();
    }

    void logVault(const QString& entry)
    {
        std::lock_guard lock(guard);
        vaultLog.append(entry);
    }
    QStringList vaultCalls() const
    {
        std::lock_guard lock(guard);
        return vaultLog;
    }
    // What the keychain holds for an account, asked without the controller.
    static std::optional<Json> stored(const QString& account)
    {
        try {
            return ExternalSessionVault::readVaultItem(account, false);
        } catch (const ExternalSessionVault::Failure& failure) {
            EXPECT_EQ(failure.status(), kNoSuchItem) << account.toStdString();
            return std::nullopt;
        }
    }

    static Json webwork()
    {
        return Json{{"id", "ww-1"}, {"source_platform", "WeBWorK"}, {"reader_kind", "webwork"},
                    {"credential_id", "old"}, {"retired_credential_ids", Json::array({"older", "", "NEW-1"})}};
    }
    void openWindow(external::ExternalConnectionController& controller)
    {
        controller.openExternalConnection(webwork(), false);
        settle([&] { return windowsShown == 1 && !readers.empty() && readers[0]->started; }, "window opened");
    }
    QString loginLock() const { return PlatformActions::loginLockPath(dir.path()); }
};

TEST_F(KeyringLoginChainTest, SignInIsSavedReadBackFromTheKeyringReplayedAndConfirmed)
{
    if (!inInstallation())
        return runInInstallation();
    ExternalSessionVault::saveVaultItem(Json{{"cookies", "OLD"}}, "old");
    ExternalSessionVault::saveVaultItem(Json{{"cookies", "OLDER"}}, "older");
    auto controller = makeController();
    openWindow(*controller);

    scripts = {readsPage("replayed", "S2")};
    readers[0]->finishLater(ReaderScript{Json{{"page", "window"}}, {}, {true, Json{{"cookies", "S1"}}}});
    settle([&] { return windowClosed; }, "window closed after success");

    // The replay started from what the keychain gave back, after saving it.
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_FALSE(readerOptions[1].interactive);
    EXPECT_EQ(startSessions[1], (Json{{"cookies", "S1"}}));
    const QStringList calls = vaultCalls();
    const auto saved = calls.indexOf("save NEW-1");
    const auto readBack = calls.indexOf("read NEW-1");
    ASSERT_GE(saved, 0) << calls.join(", ").toStdString();
    EXPECT_GT(readBack, saved) << calls.join(", ").toStdString();

    EXPECT_EQ(actions(), QStringList({"begin_connection", "connect_verified"}));
    EXPECT_EQ(stringValue(request("connect_verified"), "credential_id"), "NEW-1");
    settleIdle();
    // The replay's session is what stays; the older sign-ins are gone.
    EXPECT_EQ(stored("NEW-1"), (Json{{"cookies", "S2"}}));
    EXPECT_EQ(stored("old"), std::nullopt);
    EXPECT_EQ(stored("older"), std::nullopt);
    EXPECT_EQ(agentRequests, 1);
    EXPECT_TRUE(lockFree(loginLock()));
    EXPECT_FALSE(controller->loginWindowOpen());
    EXPECT_FALSE(actions().contains("connection_failure"));
}

TEST_F(KeyringLoginChainTest, ClosingTheWindowReportsCancelledAndRemovesTheAttemptsItem)
{
    if (!inInstallation())
        return runInInstallation();
    ExternalSessionVault::saveVaultItem(Json{{"cookies", "OLD"}}, "old");
    auto controller = makeController();
    openWindow(*controller);

    // A replay that fails keeps the window open for another try.
    scripts = {failsWith("authentication_required")};
    readers[0]->finishLater(readsPage("window", "S1"));
    settle([&] { return readers.size() == 2 && readers[0]->message == connection_texts::replayNeedsSignIn(); },
           "replay failure shown");
    EXPECT_TRUE(vaultCalls().contains("save NEW-1"));
    EXPECT_EQ(startSessions[1], (Json{{"cookies", "S1"}}));
    EXPECT_TRUE(controller->loginWindowOpen());

    closeWindowByHand();
    settle([&] { return actions().contains("connection_failure"); }, "cancel reported");
    EXPECT_EQ(request("connection_failure"),
              (Json{{"action", "connection_failure"}, {"id", "ww-1"}, {"credential_id", "NEW-1"}, {"reason", "cancelled"}}));
    settleIdle();
    EXPECT_EQ(stored("NEW-1"), std::nullopt);
    // The connection's earlier sign-in is left alone.
    EXPECT_EQ(stored("old"), (Json{{"cookies", "OLD"}}));
    EXPECT_FALSE(actions().contains("connect_verified"));
    EXPECT_TRUE(lockFree(loginLock()));
    EXPECT_FALSE(controller->loginWindowOpen());
}

} // namespace
