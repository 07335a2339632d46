#include "platform_actions.h"

#include "core/external_connection_followup.h"
#include "platform/exclusive_file_lock.h"

#include <QDir>
#include <QUuid>

#include <sys/stat.h>

namespace fw {
namespace {

const QString kReadOnly = QStringLiteral("只读浏览未开启数据写入。");

QString cacheFile(const QString& project, const QString& name)
{
    return QDir(project).filePath(QStringLiteral("cache/") + name);
}

// The cache folder is the engine's; a missing one is made private.
void ensureCacheFolder(const QString& project)
{
    ::mkdir(QFile::encodeName(QDir(project).filePath(QStringLiteral("cache"))).constData(), 0700);
}

} // namespace

Json removingSavedLoginKeys(const Json& record)
{
    Json copy = record;
    if (copy.is_object()) {
        copy.erase("password_credential_id");
        copy.erase("saved_login");
        copy.erase("resume_pending");
    }
    return copy;
}

JsonList rowsMatchingOnKeys(const JsonList& rows, const Json& record, const std::vector<std::string_view>& keys)
{
    JsonList matching;
    for (const Json& row : rows) {
        const bool same = std::all_of(keys.begin(), keys.end(),
                                      [&](std::string_view key) { return stringValue(row, key) == stringValue(record, key); });
        if (same)
            matching.push_back(row);
    }
    return matching;
}

PlatformActions::PlatformActions(PlatformActionHost host)
    : m_host(std::move(host))
{
}

PlatformActions::~PlatformActions()
{
    releaseConnectionLock();
}

QString PlatformActions::loginLockPath(const QString& project)
{
    return cacheFile(project, QStringLiteral("external-login.lock"));
}

QString PlatformActions::checkLockPath(const QString& project)
{
    return cacheFile(project, QStringLiteral("external-check.lock"));
}

bool PlatformActions::writable() const
{
    return m_host.writesEnabled && m_host.writesEnabled();
}

bool PlatformActions::busy() const
{
    return (m_host.checkRunning && m_host.checkRunning()) || (m_host.loginWindowOpen && m_host.loginWindowOpen());
}

void PlatformActions::say(const QString& message) const
{
    if (m_host.message)
        m_host.message(message);
}

void PlatformActions::releaseConnectionLock()
{
    releaseFileLock(m_connectionFD);
    m_connectionFD = -1;
}

void PlatformActions::openExternalConnection(const Json& record, bool fresh)
{
    if (!writable() || busy())
        return;
    const bool dated = stringValue(record, "reader_kind") == u"generic"
        && stringValue(record, "task_requirement_scope") == u"dated_requirement";
    // Also refused while this process already holds the lock: a second press
    // before the first login window opened.
    ensureCacheFolder(m_host.runtime.project);
    const std::optional<int> fd = m_connectionFD < 0 ? tryExclusiveFileLock(loginLockPath(m_host.runtime.project))
                                                     : std::nullopt;
    if (!fd) {
        say(QStringLiteral("另一个 Fernwhistle 窗口正在连接，请先完成或关闭该窗口。"));
        return;
    }
    m_connectionFD = *fd;
    const QString credential = m_host.newCredentialID ? m_host.newCredentialID()
                                                      : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Json attempt = record;
    attempt["credential_id"] = credential.toStdString();
    const Json request{{"id", stdStringValue(record, "id")},
                       {"action", "begin_connection"},
                       {"credential_id", credential.toStdString()}};
    if (!writable()) {
        say(kReadOnly);
        releaseConnectionLock();
        return;
    }
    if (!m_host.runEngineSourceAction) {
        releaseConnectionLock();
        return;
    }
    auto show = m_host.showLoginWindow;
    m_host.runEngineSourceAction(request, [show, attempt, fresh, record, credential, dated](bool ok, const QString& message) {
        if (show)
            show(ok, message, attempt, fresh, record, credential, dated);
    });
}

void PlatformActions::disconnectExternalPlatform(const Json& record)
{
    if (!writable())
        return;
    if (busy()) {
        say(QStringLiteral("请等待当前来源检查完成后断开。"));
        return;
    }
    const Json registry = m_host.loadExternalGradeState ? m_host.loadExternalGradeState() : Json::object();
    const JsonList affected = rowsMatchingOnKeys(dictionaryArrayValue(registry, "connections"), record,
                                                 {"source_platform", "credential_id"});
    const bool confirmed = m_host.confirm
        && m_host.confirm(QStringLiteral("断开 ") + stringValue(record, "source_platform") + QStringLiteral("？"),
                          QStringLiteral("将影响 ") + QString::number(affected.size())
                              + QStringLiteral(" 门课程。已同步的历史成绩会保留，但标记为需要重新核验。"),
                          QStringLiteral("断开连接"), QStringLiteral("取消"));
    if (!confirmed)
        return;
    const Json request{{"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")},
                       {"action", "prepare_disconnect"}};
    if (!writable()) {
        say(kReadOnly);
        return;
    }
    if (!m_host.runEngineSourceAction)
        return;
    auto finish = m_host.finishPrepareDisconnect;
    m_host.runEngineSourceAction(request, [finish, record, affected](bool ok, const QString& message) {
        if (finish)
            finish(ok, message, record, affected);
    });
}

void PlatformActions::forgetSavedLogin(const Json& record)
{
    if (!writable() || busy() || stringValue(record, "password_credential_id").isEmpty())
        return;
    const bool confirmed = m_host.confirm
        && m_host.confirm(QStringLiteral("忘记此平台的登录信息？"),
                          QStringLiteral("将删除保存的账号密码。有效会话、任务和成绩历史保留；会话过期后需本人登录。"),
                          QStringLiteral("忘记登录信息"), QStringLiteral("取消"));
    if (!confirmed)
        return;
    ensureCacheFolder(m_host.runtime.project);
    const std::optional<int> fd = tryExclusiveFileLock(checkLockPath(m_host.runtime.project));
    if (!fd) {
        say(QStringLiteral("正在检查来源，请检查完成后再忘记登录信息。"));
        return;
    }
    const int lock = *fd;
    const Json request{{"action", "prepare_forget_login"},
                       {"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")},
                       {"password_credential_id", stdStringValue(record, "password_credential_id")}};
    if (!writable()) {
        releaseFileLock(lock);
        say(kReadOnly);
        return;
    }
    if (!m_host.runEngineSourceAction) {
        releaseFileLock(lock);
        return;
    }
    auto handle = m_host.handlePrepareForgetLogin;
    m_host.runEngineSourceAction(request, [handle, lock, record, request](bool ok, const QString& message) {
        // The lock goes whatever the continuation does with the reply.
        auto released = std::make_shared<bool>(false);
        std::function<void()> release = [lock, released] {
            if (*released)
                return;
            *released = true;
            releaseFileLock(lock);
        };
        if (handle)
            handle(ok, message, release, record, request);
        else
            release();
    });
}

void PlatformActions::prepareGenericPlatform(const QString& id)
{
    if (!writable())
        return;
    const Json request{{"action", "prepare_generic"}, {"id", id.toStdString()}};
    if (!writable()) {
        say(kReadOnly);
        return;
    }
    if (!m_host.runEngineSourceAction)
        return;
    // The follow-up reads the registry the engine has just written.
    std::weak_ptr<bool> alive = m_alive;
    m_host.runEngineSourceAction(request, [this, alive, id](bool ok, const QString& message) {
        if (alive.expired())
            return;
        say(message);
        if (!ok)
            return;
        const Json registry = m_host.loadExternalGradeState ? m_host.loadExternalGradeState() : Json::object();
        const std::optional<Json> connection = registryConnection(registry, id);
        switch (preparationFollowUp(connection, m_host.needsReauthentication)) {
        case PreparationFollowUp::Nothing:
            break;
        case PreparationFollowUp::OpenConnection:
            openExternalConnection(*connection, false);
            break;
        case PreparationFollowUp::UserBackgroundCheck:
            if (m_host.startUserBackgroundCheck)
                m_host.startUserBackgroundCheck(id);
            break;
        case PreparationFollowUp::ResumePending:
            if (m_host.resumePendingConnection)
                m_host.resumePendingConnection(id);
            break;
        case PreparationFollowUp::PrepareGenericConnection:
            if (m_host.prepareGenericConnection)
                m_host.prepareGenericConnection(id);
            break;
        }
    });
}

void PlatformActions::startFreshExternalConnection(const Json& record)
{
    if (!writable() || busy())
        return;
    const Json fresh = removingSavedLoginKeys(record);
    if (stringValue(record, "reader_kind") != u"generic" || stringValue(record, "password_credential_id").isEmpty()) {
        openExternalConnection(fresh, true);
        return;
    }
    const Json request{{"action", "forget_login_metadata"},
                       {"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")},
                       {"password_credential_id", stdStringValue(record, "password_credential_id")}};
    if (!writable()) {
        say(kReadOnly);
        return;
    }
    if (!m_host.runEngineSourceAction)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_host.runEngineSourceAction(request, [this, alive, fresh](bool ok, const QString& message) {
        if (alive.expired())
            return;
        if (ok)
            openExternalConnection(fresh, true);
        else
            say(message);
    });
}

} // namespace fw
