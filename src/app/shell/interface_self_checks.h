#pragma once

// The launch flags of the desktop run that drive the running app through a
// check and end the process with a verdict: "--beta-ui-check" renders the
// interface to PNG files, "--beta-connect-check" runs the first connection
// against a configured check server, "--test-refresh" runs one real fast
// refresh. "--credential-authorize" and "--external-connect" are scripted
// shortcuts to the settings page: they open the saved-connection recovery
// window or one external connection, and leave the app running.

#include "app/program_arguments.h"
#include "app/recovery/external_credential_recovery.h"
#include "platform/clock.h"

#include <QList>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace fw {

class WhistleStore;

enum class LaunchFlagAction { CredentialAuthorize, ExternalConnect, UICheck, ConnectCheck, TestRefresh };

// The flags that apply, in the order they are tested (whole-argument
// matches): the two external actions only where the project may be
// written to ("--external-connect" also needs its identifier after it),
// the connection check only under FERNWHISTLE_TESTING=1.
QList<LaunchFlagAction> launchFlagActions(const ProgramArguments& arguments, const QProcessEnvironment& environment,
                                          bool dailyWritesEnabled);

// The result lines on standard output.
inline constexpr const char* kUICheckSetupLine = "全新用户进入 Setup；地址与密码字段已渲染。";
inline constexpr const char* kUICheckPagesLine = "已连接用户进入主界面；配置重载和四页渲染通过。";
inline constexpr const char* kConnectCheckPassLine = "首次连接按钮、错误输入、同步进入主界面和自动安装通过（隔离测试）。";
inline constexpr const char* kConnectCheckTimeoutLine = "首次连接测试未通过。";
inline constexpr const char* kRefreshCheckPassLine =
    "真实 Fast Refresh 通过：状态检查完成；无变化复用原 UI 快照，有变化才提交。";

// How a check ends the process. Status 0 with a result line is a pass and
// ends normally; status 1 with a result line is the connection check's
// time-out; status 1 with a failure (for standard error) is a precondition
// that did not hold.
struct SelfCheckEnd {
    int status = 0;
    QString resultLine;
    QString failure;
};
using SelfCheckFinish = std::function<void(const SelfCheckEnd&)>;

// Renders the main view over the store into a PNG file of the given size.
using ViewRenderer = std::function<bool(const QString& path, QSize size)>;

// "--beta-ui-check": a fresh project renders its first-run screen with the
// check address and token typed in (cache/setup-check.png); a configured one
// reloads its documents and renders every page (cache/page-<page>.png).
void runUISelfCheck(WhistleStore& store, const QProcessEnvironment& environment, const ViewRenderer& render,
                    const SelfCheckFinish& finish);

// "--beta-connect-check": refuses a malformed address and a missing token,
// then connects with the check server's address and token and polls every
// 0.5 s on the store's clock until the project is set up with its
// background jobs installed (which it then removes again), or gives up
// after 91 polls.
class FirstRunConnectionCheck {
public:
    struct Hooks {
        // The first-run connect action (connectCanvas when empty).
        std::function<void(WhistleStore&)> connect;
        // Switches the background jobs of the project off again; throws on failure.
        std::function<void(const QString& project)> removeBackgroundJobs;
        SelfCheckFinish finish;
    };

    static constexpr int kTimeoutTicks = 91;
    static constexpr std::chrono::milliseconds kPollInterval{500};

    FirstRunConnectionCheck(WhistleStore& store, const QProcessEnvironment& environment, Hooks hooks);
    ~FirstRunConnectionCheck();

    void start();
    int ticks() const { return m_ticks; }
    bool finished() const { return m_finished; }

private:
    void tick();
    void decide();
    void decideProbed();
    void end(const SelfCheckEnd& end);

    WhistleStore& m_store;
    QString m_url;
    QString m_token;
    Hooks m_hooks;
    std::unique_ptr<ClockTimer> m_timer;
    int m_ticks = 0;
    bool m_deciding = false;
    bool m_finished = false;
};

// "--external-connect <id>": once the next load has finished, the Settings
// page shows and the connection with that id, when there is one, opens
// through the store's connection controller (not as a fresh connection).
void runExternalConnectAction(WhistleStore& store, const QString& id);

// "--credential-authorize": once the next load has finished, the Settings
// page shows and the recovery window opens over the registry's connections.
// A failed connection's fresh connection goes through the store's
// controller; every outcome becomes the store's external message and
// reloads its documents. `keep` receives the model, which the caller owns.
void runCredentialRecoveryAction(WhistleStore& store, QQmlEngine* engine, ExternalCredentialRecovery::Services services,
                                 std::function<void(std::unique_ptr<ExternalCredentialRecovery>)> keep);

// "--test-refresh": one fast user sync from source "app" once the next load
// has finished; passes when it succeeded and left the store idle, with data,
// a fresh "just synced" and no error.
void runFastRefreshCheck(WhistleStore& store, const SelfCheckFinish& finish);

} // namespace fw
