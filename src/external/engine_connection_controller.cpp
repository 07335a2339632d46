#include "engine_connection_controller.h"

#include "external_grade_state.h"
#include "external_session_vault.h"
#include "official_launch_receipt.h"

#include "core/write_gate.h"
#include "platform/serial_queue.h"

namespace fw {
namespace {

const QString kReadOnly = QStringLiteral("只读浏览未开启数据写入。");

// The saved sessions of one connection: the replaced ones, its own, and
// the session of its official launch.
void appendSessions(QStringList& accounts, const Json& connection)
{
    accounts.append(stringArrayValue(connection, "retired_credential_ids").value_or(QStringList()));
    accounts.append(stringValue(connection, "credential_id"));
    if (const std::optional<QString> launch = officialLaunchReceiptKey(connection))
        accounts.append(*launch);
}

// The saved sessions a disconnect retires: those of the pressed connection,
// then those of every course that shares its sign-in and goes with it;
// empty names are nothing to delete, and each goes once.
QStringList disconnectedCredentials(const Json& record, const JsonList& affected)
{
    QStringList accounts;
    appendSessions(accounts, record);
    for (const Json& connection : affected)
        appendSessions(accounts, connection);
    accounts.removeAll(QString());
    accounts.removeDuplicates();
    return accounts;
}

} // namespace

EngineConnectionController::EngineConnectionController(ExternalRuntime runtime, EngineConnectionServices services)
    : m_runtime(std::move(runtime)), m_services(std::move(services))
{
    if (!m_services.runEngine)
        m_services.runEngine = runEngineSourceAction;
    if (!m_services.deleteVaultItem)
        m_services.deleteVaultItem = [](const QString& account) { ExternalSessionVault::deleteVaultItem(account); };

    PlatformActionHost host;
    host.runtime = m_runtime;
    host.writesEnabled = [project = m_runtime.project] { return dailyWritesEnabled(project); };
    host.loginWindowOpen = [] { return false; };
    host.checkRunning = [] { return false; };
    host.message = [this](const QString& message) { say(message); };
    host.confirm = [this](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
        if (confirm)
            confirm(alert, std::move(answer));
        else
            answer(false);
    };
    host.runEngineSourceAction = [this](const Json& request, EngineSourceActionCompletion completion) {
        runEngine(request, std::move(completion));
    };
    // Replies reach the controller only while it exists; the check lock of
    // a forgotten sign-in is let go either way.
    std::weak_ptr<bool> alive = m_alive;
    // No login window can open here: the attempt ends with the engine's
    // answer and the login lock is let go at once.
    host.showLoginWindow = [this, alive](bool, const QString& message, const Json&, bool, const Json&, const QString&,
                                         bool) {
        if (alive.expired())
            return;
        say(message);
        m_actions->releaseConnectionLock();
    };
    host.finishPrepareDisconnect = [this, alive](bool ok, const QString& message, const Json& record,
                                                 const JsonList& affected) {
        if (!alive.expired())
            finishPrepareDisconnect(ok, message, record, affected);
    };
    host.handlePrepareForgetLogin = [this, alive](bool ok, const QString& message, std::function<void()> release,
                                                  const Json& record, const Json& request) {
        if (alive.expired())
            release();
        else
            handlePrepareForgetLogin(ok, message, std::move(release), record, request);
    };
    host.loadExternalGradeState = [runtime = m_runtime] { return loadExternalGradeState(runtime); };
    host.needsReauthentication = genericNeedsReauthentication;
    host.startUserBackgroundCheck = [this](const QString& id) { startBackgroundCheck(id, true, {}); };
    m_actions = std::make_unique<PlatformActions>(std::move(host));
}

EngineConnectionController::~EngineConnectionController() = default;

void EngineConnectionController::startBackgroundCheck(const std::optional<QString>&, bool, std::function<void()> completion)
{
    // A check reads the platform in a hidden browser, which this program
    // does not have yet: nothing runs.
    if (completion)
        completion();
}

void EngineConnectionController::openExternalConnection(const Json& connection, bool fresh)
{
    m_actions->openExternalConnection(connection, fresh);
}

void EngineConnectionController::disconnectExternalPlatform(const Json& connection)
{
    m_actions->disconnectExternalPlatform(connection);
}

void EngineConnectionController::forgetSavedLogin(const Json& connection)
{
    m_actions->forgetSavedLogin(connection);
}

void EngineConnectionController::prepareGenericPlatform(const QString& id)
{
    m_actions->prepareGenericPlatform(id);
}

void EngineConnectionController::startFreshExternalConnection(const Json& connection)
{
    m_actions->startFreshExternalConnection(connection);
}

void EngineConnectionController::say(const QString& message) const
{
    if (onChange)
        onChange(message);
}

void EngineConnectionController::runEngine(const Json& request, EngineSourceActionCompletion completion) const
{
    m_services.runEngine(m_runtime, request, std::move(completion));
}

void EngineConnectionController::finishPrepareDisconnect(bool ok, const QString& message, const Json& record,
                                                         const JsonList& affected)
{
    say(message);
    if (!ok)
        return;
    // The saved sessions go before the engine forgets the connection, so a
    // session is never left behind for a connection the engine dropped.
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, record, accounts = disconnectedCredentials(record, affected),
                      remove = m_services.deleteVaultItem] {
        bool removed = true;
        for (const QString& account : accounts) {
            try {
                remove(account);
            } catch (...) {
                removed = false;
                break;
            }
        }
        runOnMainThread([this, alive, record, removed] {
            if (alive.expired())
                return;
            if (!removed) {
                say(QStringLiteral("已停止自动检查，但本机连接尚未清理完成。请检查系统授权后再次点断开。"));
                return;
            }
            disconnectPlatform(record);
        });
    });
}

void EngineConnectionController::disconnectPlatform(const Json& record)
{
    if (!dailyWritesEnabled(m_runtime.project)) {
        say(kReadOnly);
        return;
    }
    const Json request{{"action", "disconnect_platform"},
                       {"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")}};
    std::weak_ptr<bool> alive = m_alive;
    runEngine(request, [this, alive](bool, const QString& message) {
        if (!alive.expired())
            say(message);
    });
}

void EngineConnectionController::handlePrepareForgetLogin(bool ok, const QString& message, std::function<void()> release,
                                                          const Json& record, Json request)
{
    if (!ok) {
        release();
        say(message);
        return;
    }
    // The password goes first; only then is the engine told to forget it.
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([this, alive, release, record, request, remove = m_services.deleteVaultItem]() mutable {
        bool removed = true;
        try {
            remove(stringValue(record, "password_credential_id"));
        } catch (...) {
            removed = false;
        }
        runOnMainThread([this, alive, release, removed, request]() mutable {
            if (alive.expired() || !removed) {
                release();
                if (!alive.expired())
                    say(QStringLiteral("已停止使用保存的登录，但尚未删除完成。不会再自动填充；可稍后重试忘记登录信息。"));
                return;
            }
            request["action"] = "forget_login_metadata";
            if (!dailyWritesEnabled(m_runtime.project)) {
                release();
                say(kReadOnly);
                return;
            }
            runEngine(request, [this, alive, release](bool, const QString& reply) {
                release();
                if (!alive.expired())
                    say(reply);
            });
        });
    });
}

} // namespace fw
