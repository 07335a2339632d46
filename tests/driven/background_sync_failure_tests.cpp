// Switching background sync on where the user's service manager refuses:
// the window says the switch failed, the switch itself says what the
// system answered, in the student's language around the system's own
// words, and the header keeps telling how the syncs went.
#include "support/driven_window.h"
#include "support/recording_systemctl.h"

#include "app/background_sync_installer.h"
#include "platform/agent_manager.h"

namespace fw::test {
namespace {

class BackgroundSyncFailure : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }
};

TEST_P(BackgroundSyncFailure, TheSwitchTellsTheSystemsAnswerAndTheHeaderKeepsTheSyncState)
{
    // The real installer copies the program into the home folder and writes
    // units under its configuration: a home of its own keeps the student's
    // untouched.
    TempProject home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv configEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // A service manager that is not there: systemctl answers every command
    // with the bus error a session without a user manager gives.
    const RecordingSystemctl systemctl("echo 'Failed to connect to bus: No medium found' >&2\nexit 1\n");
    ASSERT_TRUE(systemctl.isValid());
    ScopedEnv path("PATH", systemctl.searchPath(qEnvironmentVariable("PATH")).toUtf8());
    AgentManager::setCurrentForTesting(nullptr); // the desktop's manager, which runs systemctl from PATH
    agentInstaller = installBackgroundSync;

    openSyncedWindow(GetParam());
    click("sidebarRow-settings");
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
    const QString header = visibleText("headerSyncStatusLabel");
    ASSERT_FALSE(header.isEmpty());

    click("backgroundSyncToggle");
    waitUntil([&] { return isShown("backgroundSyncReason"); }, "the system's answer beside the switch");
    EXPECT_EQ(visibleText("backgroundSyncReason"),
              text("系统的后台任务管理程序回答：Failed to connect to bus: No medium found",
                   "The system's background task manager said: Failed to connect to bus: No medium found"));
    EXPECT_EQ(visibleText("mainErrorText"), text("后台扫描未能启用，请在设置中重新开启。",
                                                 "Background checks could not be turned on. Turn them on again in Settings."));
    EXPECT_TRUE(systemctl.calls().contains(QStringLiteral("--user daemon-reload")));
    // A failed agent installation is not a failed sync.
    waitUntil([&] { return !store->scheduleBusy(); }, "the installation's end");
    settle();
    EXPECT_EQ(visibleText("headerSyncStatusLabel"), header);
    EXPECT_FALSE(visibleText("settingsSyncStatusLabel").contains(text("同步失败", "Sync failed")));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, BackgroundSyncFailure, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
