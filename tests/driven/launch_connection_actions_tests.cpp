// The two launch actions that lead to the external platforms: one opens a
// named connection on the Settings page, the other the window that restores
// saved sign-ins after the keyring stopped handing them out (here a keyring
// collection that is locked and must be unlocked by the student for each
// read, faked at the broker's seam).
#include "support/driven_window.h"

#include "app/shell/interface_self_checks.h"
#include "core/store/whistle_store.h"
#include "external/external_session_vault.h"

#include <QQmlEngine>

#include <condition_variable>
#include <mutex>

namespace fw::test {
namespace {

// The login keyring as the broker meets it: locked, so each interactive read
// asks the student to unlock it. The test decides the answer, and may hold
// the prompt open.
class LockedKeyring {
public:
    void read(const QString& account)
    {
        std::unique_lock lock(m_mutex);
        m_asked.append(account);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holdPrompt; });
        if (!m_unlockAccepted)
            throw ExternalSessionVault::Failure(-128); // the unlock prompt was dismissed
    }
    void answer(bool unlock)
    {
        std::lock_guard lock(m_mutex);
        m_unlockAccepted = unlock;
    }
    void holdPrompt(bool hold)
    {
        std::lock_guard lock(m_mutex);
        m_holdPrompt = hold;
        m_changed.notify_all();
    }
    QStringList asked()
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_asked;
    bool m_unlockAccepted = true;
    bool m_holdPrompt = false;
};

class LaunchConnectionActions : public DrivenWindowTest {
protected:
    void TearDown() override
    {
        keyring.holdPrompt(false);
        recovery.reset();
        DrivenWindowTest::TearDown();
    }

    void openWithConnections(const Json& connections)
    {
        openSyncedWindow(UILanguage::Chinese);
        // The test's connections in the registry the sync wrote: the store
        // reads a registry only for the owner of the school it shows.
        Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
        registry["connections"] = connections;
        project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
    }

    static Json connection(const char* id, const char* platform, const char* credential)
    {
        Json record{{"id", id}, {"source_platform", platform}, {"state", "connected"}};
        if (credential)
            record["credential_id"] = credential;
        return record;
    }

    QQuickWindow* openRecovery()
    {
        ExternalCredentialRecovery::Services services;
        services.readVaultItem = [this](const QString& account) { keyring.read(account); };
        services.printLine = [this](const QString& line) {
            std::lock_guard lock(m_printed);
            printed.append(line);
        };
        services.clock = &clock;
        runCredentialRecoveryAction(*store, qmlEngine(window), services,
                                    [this](std::unique_ptr<ExternalCredentialRecovery> model) { recovery = std::move(model); });
        waitUntil([&] { return recovery && recovery->window && recovery->window->isVisible(); }, "the recovery window");
        return recovery->window;
    }

    LockedKeyring keyring;
    std::unique_ptr<ExternalCredentialRecovery> recovery;
    std::mutex m_printed;
    QStringList printed;
};

TEST_F(LaunchConnectionActions, ExternalConnectOpensTheNamedConnectionOnTheSettingsPage)
{
    openWithConnections(Json::array({connection("gs-1", "Gradescope", "C1"), connection("ww-1", "WeBWorK", "C2")}));
    runExternalConnectAction(*store, QStringLiteral("ww-1"));
    waitUntil([&] { return !controllerLog->actions.isEmpty(); }, "the connection to open");
    EXPECT_EQ(controllerLog->actions, QStringList{"open ww-1 0"}) << "opened as it is, not as a fresh connection";
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");

    // An identifier no connection carries only shows the Settings page.
    click("sidebarRow-today");
    waitUntil([&] { return !isShown("settingsPage"); }, "the Today page");
    runExternalConnectAction(*store, QStringLiteral("canvas"));
    waitUntil([&] { return isShown("settingsPage"); }, "the Settings page again");
    settle();
    EXPECT_EQ(controllerLog->actions, QStringList{"open ww-1 0"});
}

TEST_F(LaunchConnectionActions, RecoveryRestoresEachSavedSignInThroughTheUnlockPrompt)
{
    // Two records share one sign-in, one has none: two rows, two reads.
    openWithConnections(Json::array({connection("gs-1", "Gradescope", "C1"), connection("gs-2", "Gradescope", "C1"),
                                     connection("mm-1", "Mathmatize", nullptr), connection("ww-1", "WeBWorK", "C2")}));
    QQuickWindow* recoveryWindow = openRecovery();
    EXPECT_TRUE(isShown("settingsPage")) << "the main window shows Settings behind it";
    EXPECT_EQ(recoveryWindow->width(), 560);
    EXPECT_EQ(recoveryWindow->height(), 350);
    EXPECT_EQ(recoveryWindow->title(), QStringLiteral("Fernwhistle · 恢复已保存的连接"));
    const QString rows = visibleText(find("recoveryRows", recoveryWindow));
    EXPECT_EQ(rows, QStringLiteral("Gradescope\n等待确认\nWeBWorK\n等待确认"));
    EXPECT_FALSE(isShown("recoveryClose", recoveryWindow));

    // The student unlocks the keyring while the window waits: the window
    // cannot be closed meanwhile, and after 25 seconds it says it still waits.
    keyring.holdPrompt(true);
    click(find("recoveryRestore", recoveryWindow));
    waitUntil([&] { return keyring.asked().size() == 1; }, "the first read");
    EXPECT_EQ(visibleText(find("recoveryMessage", recoveryWindow)),
              QStringLiteral("正在恢复 Gradescope… 如果系统请求 FernwhistleConnection 访问“Fernwhistle 外部成绩连接”，请在系统窗口中点“解锁”。"));
    EXPECT_TRUE(isShown("recoveryWaiting", recoveryWindow));
    EXPECT_FALSE(find("recoveryRestore", recoveryWindow)->isEnabled());
    recoveryWindow->close();
    // Not settle(): it would wait for the read the held prompt blocks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(recoveryWindow->isVisible()) << "closing is refused while a read runs";
    clock.advance(std::chrono::seconds(25));
    waitUntil([&] { return visibleText(find("recoveryMessage", recoveryWindow)).startsWith(QStringLiteral("仍在等待系统确认")); },
              "the still-waiting sentence");
    keyring.holdPrompt(false);
    waitUntil([&] { return !recovery->busy(); }, "the first read to end");
    EXPECT_EQ(keyring.asked(), QStringList{"C1"});
    EXPECT_EQ(visibleText(find("recoveryMessage", recoveryWindow)),
              QStringLiteral("Gradescope 的已有连接已恢复。请点击下方按钮继续恢复下一个平台。"));
    EXPECT_EQ(visibleText(find("recoveryRows", recoveryWindow)), QStringLiteral("Gradescope\n✓ 已恢复\nWeBWorK\n等待确认"));
    EXPECT_EQ(visibleText(find("recoveryRestore", recoveryWindow)), QStringLiteral("恢复 WeBWorK"));
    {
        std::lock_guard lock(m_printed);
        EXPECT_EQ(printed, QStringList{"{\"credential_recovery\":\"Gradescope\",\"readable\":true,"
                                       "\"session_exported\":false,\"status\":0}\n"});
    }
    waitUntil([&] { return store->externalMessage() == recovery->message(); }, "the message in Settings");

    // The second time the student dismisses the unlock prompt; Return
    // presses the restore button.
    keyring.answer(false);
    recoveryWindow->requestActivate();
    pressKey(Qt::Key_Return, Qt::NoModifier, recoveryWindow);
    waitUntil([&] { return recovery->failed(); }, "the refused read");
    EXPECT_EQ(keyring.asked(), (QStringList{"C1", "C2"}));
    EXPECT_EQ(visibleText(find("recoveryMessage", recoveryWindow)),
              QStringLiteral("WeBWorK 的本机确认尚未完成，原有登录仍保留。已停止，不会继续弹窗；可选择全新连接，由你本人重新登录；历史记录和旧凭据保留。"));
    EXPECT_FALSE(isShown("recoveryRestore", recoveryWindow));
    EXPECT_TRUE(isShown("recoveryClose", recoveryWindow));
    {
        std::lock_guard lock(m_printed);
        EXPECT_EQ(printed.last(), QStringLiteral("{\"credential_recovery\":\"WeBWorK\",\"readable\":false,"
                                                 "\"session_exported\":false,\"status\":-128}\n"));
    }

    // A fresh connection for the failed platform closes the window first.
    accessibleAction(find("recoveryFreshConnection", recoveryWindow), QStringLiteral("Press"));
    waitUntil([&] { return !recoveryWindow->isVisible(); }, "the window to close");
    waitUntil([&] { return !controllerLog->actions.isEmpty(); }, "the fresh connection");
    EXPECT_EQ(controllerLog->actions, QStringList{"fresh ww-1"});
}

TEST_F(LaunchConnectionActions, RecoveryWithNothingSavedOffersOnlyClose)
{
    openWithConnections(Json::array({connection("mm-1", "Mathmatize", nullptr)}));
    QQuickWindow* recoveryWindow = openRecovery();
    EXPECT_FALSE(isShown("recoveryRestore", recoveryWindow));
    EXPECT_FALSE(isShown("recoveryFreshConnection", recoveryWindow));
    operate(find("recoveryClose", recoveryWindow), ControlInput::Space);
    waitUntil([&] { return !recoveryWindow->isVisible(); }, "the window to close");
    EXPECT_TRUE(keyring.asked().isEmpty());
}

} // namespace
} // namespace fw::test
