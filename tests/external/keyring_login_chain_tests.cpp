// A sign-in through the login window against the real keychain: the
// credential broker on a private Secret Service (gnome-keyring on a private
// session bus), each test run again from an installed copy of this program
// (broker/installed_rerun.h). Browsers, the window and the engine are the
// controller fixture's fakes.
#include "connection_controller_fixture.h"

#include "broker/installed_rerun.h"
#include "external/connection_controller_texts.h"
#include "external/external_session_vault.h"
#include "logged_keyring.h"

using namespace fw;
using namespace fw::testing;

namespace {

class KeyringLoginChainTest : public ConnectionControllerFixture {
protected:
    void SetUp() override
    {
        if (!test::runsInInstallation())
            return;
        ExternalSessionVault::overrideHelperForTesting(test::installedBroker());
        // The controller's keychain is the real one; the log shows the order
        // of its calls.
        adjustServices = [this](ConnectionControllerServices& services) { keyring.serve(services); };
    }
    void TearDown() override
    {
        if (test::runsInInstallation())
            ExternalSessionVault::overrideHelperForTesting(std::nullopt);
    }

    QStringList vaultCalls() const { return keyring.calls(); }
    static std::optional<Json> stored(const QString& account) { return test::LoggedKeyring::stored(account); }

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

    test::LoggedKeyring keyring;
};

TEST_F(KeyringLoginChainTest, SignInIsSavedReadBackFromTheKeyringReplayedAndConfirmed)
{
    if (!test::runsInInstallation())
        return test::rerunInInstallation();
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
    if (!test::runsInInstallation())
        return test::rerunInInstallation();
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
