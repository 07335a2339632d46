/*
 * Gates the platform buttons' actions and passes them on as engine requests, with the host's
 * callbacks supplying the questions, messages and follow-up steps. A connection attempt takes the
 * login lock, records itself in it and keeps it after the function returns; m_connectionFD and
 * m_lockCredential describe that hold and make the other actions refuse or wait. Requests go out
 * through submit(), which reads the write gate again, or through run(), which drops replies that
 * come too late. A sign-in that an earlier run left behind is picked up from the same lock file by
 * takeSignInLeftBehind().
 */
#include "platform_actions.h"

#include "connection_controller_texts.h"

#include "platform/native_path.h"
#include "core/bilingual_text.h"
#include "core/external_connection_followup.h"
#include "platform/exclusive_file_lock.h"

#include <QDir>
#include <QFile>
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
    ::mkdir(nativePath(QDir(project).filePath(QStringLiteral("cache"))).constData(), 0700);
}

} // namespace

// Three states are enough by themselves. The two vaguer ones, "unavailable" and
// "course_access_required", count only when last_error names a sign-in failure: "unavailable" with
// "mfa_required" gives true, "unavailable" with some other error gives false.
bool genericNeedsReauthentication(const Json& record)
{
    if (stringValue(record, "reader_kind") != u"generic")
        return false;
    const QString state = stringValue(record, "state");
    if (state == u"authentication_required" || state == u"expired" || state == u"consent_required")
        return true;
    if (state != u"unavailable" && state != u"course_access_required")
        return false;
    static const QStringList signInFailures = {
        QStringLiteral("authentication_required"), QStringLiteral("mfa_required"), QStringLiteral("captcha_required"),
        QStringLiteral("consent_required"), QStringLiteral("untrusted_auth_origin"), QStringLiteral("saved_login_invalid"),
        QStringLiteral("saved_login_locked")};
    return signInFailures.contains(stringValue(record, "last_error"));
}

Json removingSavedLoginKeys(const Json& record)
{
    // Works on a copy, so the caller's record keeps the keys; startFreshExternalConnection() still
    // reads the password id from it afterwards. A record that is not an object comes back
    // unchanged.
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
        // With no keys given, all_of is true for each row, so the whole list would match.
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
    // A sign-in still under way when the program goes stays recorded.
    letGoOfConnectionLock();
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
    // Without a writesEnabled callback the answer is no, so a host that is only partly set up
    // cannot write.
    return m_host.writesEnabled && m_host.writesEnabled();
}

// Leaves out the login lock, so that callers can test it separately and tell the student whether a
// sign-in is starting or ending.
bool PlatformActions::checkOrWindow() const
{
    return (m_host.checkRunning && m_host.checkRunning()) || (m_host.loginWindowOpen && m_host.loginWindowOpen());
}

bool PlatformActions::busy() const
{
    return checkOrWindow() || signInHoldsLock();
}

void PlatformActions::say(const QString& message) const
{
    if (m_host.message)
        m_host.message(message);
}

void PlatformActions::releaseConnectionLock()
{
    // The record has to be cleared while the descriptor is still held; the next call sets it to
    // -1.
    clearSignInLockRecord(m_connectionFD);
    letGoOfConnectionLock();
}

// Resetting both fields makes signInHoldsLock() and holdsLockFor() false, so a late reply for the
// old credential can be recognised and a new sign-in can start.
void PlatformActions::letGoOfConnectionLock()
{
    releaseFileLock(m_connectionFD);
    m_connectionFD = -1;
    m_lockCredential.clear();
}

std::optional<SignInLockRecord> PlatformActions::takeSignInLeftBehind()
{
    const QString path = loginLockPath(m_host.runtime.project);
    // A descriptor held here belongs to this object's own sign-in and must not be overwritten.
    // Without a lock file there is no earlier sign-in to find.
    if (m_connectionFD >= 0 || !QFile::exists(path))
        return std::nullopt;
    const std::optional<int> fd = tryExclusiveFileLock(path);
    if (!fd)
        return std::nullopt; // another process's sign-in holds it
    std::optional<SignInLockRecord> record = readSignInLockRecord(*fd);
    if (record) {
        // Its session is deleted as a closed window's is: only an account
        // no other connection uses, and no saved password, ever is. The
        // connection's own credential may be the sign-in's (the engine
        // connected it after the program had gone); the cancellation then
        // undoes that connection, as after a close.
        const Json registry = m_host.loadExternalGradeState ? m_host.loadExternalGradeState() : Json::object();
        bool named = false;
        // An identifier with the "password." prefix counts as used from the start, so no registry
        // entry can make its record acceptable.
        bool used = record->credentialID.startsWith(QStringLiteral("password."));
        for (const Json& connection : dictionaryArrayValue(registry, "connections")) {
            const bool own = stringValue(connection, "id") == record->id;
            named = named || own;
            QStringList accounts = stringArrayValue(connection, "retired_credential_ids").value_or(QStringList());
            accounts << stringValue(connection, "password_credential_id");
            // The recorded connection may itself hold the credential, so its own credential_id is
            // left out. If the record says connection A and credential X, X in A's credential_id
            // is fine, but X in B's credential_id, or among the retired or password ids of either,
            // marks it as used.
            if (!own)
                accounts << stringValue(connection, "credential_id");
            used = used || accounts.contains(record->credentialID);
        }
        if (!named || used)
            record.reset();
    }
    if (!record) {
        releaseFileLock(*fd);
        return std::nullopt;
    }
    // From here the lock is held as after a press on connect, so a new sign-in is refused until
    // the controller releases it.
    m_connectionFD = *fd;
    m_lockCredential = record->credentialID;
    return record;
}

// The callers' continuations capture `this`. The weak pointer is tested before they run, because
// the answer may come after this object is destroyed. Without a confirm callback the action does
// not happen at all, rather than going ahead unasked.
void PlatformActions::ask(ConfirmationAlert alert, std::function<void()> then)
{
    if (!m_host.confirm)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_host.confirm(alert, [alive, then = std::move(then)](bool confirmed) {
        if (confirmed && !alive.expired())
            then();
    });
}

// `release` is called only before this returns, and only when the request is not sent; once it is
// sent, letting go is the job of the reply. The reply is passed on without a lifetime check,
// unlike in run(), so it must not capture `this`. That is why the callers copy the host callback
// they need first.
void PlatformActions::submit(const Json& request, const std::function<void()>& release, Reply reply)
{
    if (!writable()) {
        if (release)
            release();
        say(kReadOnly);
        return;
    }
    if (!m_host.runEngineSourceAction) {
        if (release)
            release();
        return;
    }
    m_host.runEngineSourceAction(request, std::move(reply));
}

void PlatformActions::run(const Json& request, Reply reply)
{
    if (!m_host.runEngineSourceAction)
        return;
    // The reply may use `this`, since it is skipped once m_alive has been destroyed with the
    // object.
    std::weak_ptr<bool> alive = m_alive;
    m_host.runEngineSourceAction(request, [alive, reply = std::move(reply)](bool ok, const QString& message) {
        if (!alive.expired())
            reply(ok, message);
    });
}

void PlatformActions::openExternalConnection(const Json& record, bool fresh)
{
    // A sign-in of this process that is starting or ending is refused
    // below, with words that name it.
    if (!writable() || checkOrWindow())
        return;
    // Also protects m_connectionFD: taking a second lock would overwrite the descriptor of the
    // first, which could then no longer be released.
    if (signInHoldsLock()) {
        say(signInEnding() ? connection_texts::connectWhileSignInEnds() : connection_texts::connectWhileSignInStarts());
        return;
    }
    const bool dated = stringValue(record, "reader_kind") == u"generic"
        && stringValue(record, "task_requirement_scope") == u"dated_requirement";
    ensureCacheFolder(m_host.runtime.project);
    // Guards against other processes, while the tests above cover only this one. The descriptor
    // stays open past this function, until the sign-in ends or is let go.
    const std::optional<int> fd = tryExclusiveFileLock(loginLockPath(m_host.runtime.project));
    if (!fd) {
        say(connection_texts::profileInUse());
        return;
    }
    m_connectionFD = *fd;
    const QString credential = m_host.newCredentialID ? m_host.newCredentialID()
                                                      : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Kept beside the descriptor so that holdsLockFor() can tell this press from a later one.
    m_lockCredential = credential;
    // Before the engine hears of it: a run that ends before the sign-in
    // does leaves the next start the sign-in to cancel.
    writeSignInLockRecord(m_connectionFD, {stringValue(record, "id"), credential});
    if (m_host.signInStarted)
        m_host.signInStarted();
    // The attempt carries the new credential, while `record` keeps the one from the press;
    // showLoginWindow receives both.
    Json attempt = record;
    attempt["credential_id"] = credential.toStdString();
    const Json request{{"id", stdStringValue(record, "id")},
                       {"action", "begin_connection"},
                       {"credential_id", credential.toStdString()}};
    auto show = m_host.showLoginWindow;
    // If the gate has closed meanwhile, the release clears the record just written as well as the
    // lock, since the engine never heard of this sign-in.
    submit(request, [this] { releaseConnectionLock(); },
           [show, attempt, fresh, record, credential, dated](bool ok, const QString& message) {
               if (show)
                   show(ok, message, attempt, fresh, record, credential, dated);
           });
}

void PlatformActions::disconnectExternalPlatform(const Json& record)
{
    if (!writable())
        return;
    if (m_host.checkRunning && m_host.checkRunning()) {
        say(QStringLiteral("请等待当前来源检查完成后断开。"));
        return;
    }
    // The running check has been dealt with above, so checkOrWindow() now stands for an open login
    // window.
    if (checkOrWindow() || signInHoldsLock()) {
        say(signInEnding() ? connection_texts::disconnectWhileSignInEnds()
                           : connection_texts::disconnectWhileSignInStarts());
        return;
    }
    const Json registry = m_host.loadExternalGradeState ? m_host.loadExternalGradeState() : Json::object();
    // Connections that share the platform and credential lose their session together, so they are
    // counted for the question: three courses on one credential give "3 courses". The list is
    // taken before the alert opens, and the same list goes to finishPrepareDisconnect.
    const JsonList affected = rowsMatchingOnKeys(dictionaryArrayValue(registry, "connections"), record,
                                                 {"source_platform", "credential_id"});
    const QString platform = stringValue(record, "source_platform");
    const QString count = QString::number(affected.size());
    ConfirmationAlert alert{
        bilingualText(QStringLiteral("断开 ") + platform + QStringLiteral("？"), QStringLiteral("Disconnect ") + platform + u'?'),
        bilingualText(QStringLiteral("将影响 ") + count + QStringLiteral(" 门课程。已同步的历史成绩会保留，但标记为需要重新核验。"),
                      QStringLiteral("This affects ") + count
                          + (affected.size() == 1 ? QStringLiteral(" course") : QStringLiteral(" courses"))
                          + QStringLiteral(". Synced grade history is kept but marked for re-verification.")),
        bilingualText(QStringLiteral("断开连接"), QStringLiteral("Disconnect")), bilingualText(QStringLiteral("取消"), QStringLiteral("Cancel"))};
    ask(std::move(alert), [this, record, affected] {
        const Json request{{"id", stdStringValue(record, "id")},
                           {"credential_id", stdStringValue(record, "credential_id")},
                           {"action", "prepare_disconnect"}};
        auto finish = m_host.finishPrepareDisconnect;
        // Nothing is held at this point, so submit() gets an empty release. The reply captures
        // copies only and works without this object.
        submit(request, {}, [finish, record, affected](bool ok, const QString& message) {
            if (finish)
                finish(ok, message, record, affected);
        });
    });
}

void PlatformActions::forgetSavedLogin(const Json& record)
{
    // Refuses silently, also when there is no saved password to forget.
    if (!writable() || busy() || stringValue(record, "password_credential_id").isEmpty())
        return;
    ConfirmationAlert alert{QStringLiteral("忘记此平台的登录信息？"),
                            QStringLiteral("将删除保存的账号密码。有效会话、任务和成绩历史保留；会话过期后需本人登录。"),
                            QStringLiteral("忘记登录信息"), QStringLiteral("取消")};
    ask(std::move(alert), [this, record] {
        ensureCacheFolder(m_host.runtime.project);
        // Taken only after the student has confirmed, so an open alert does not block source
        // checks. A lock held elsewhere is reported as a running check.
        const std::optional<int> fd = tryExclusiveFileLock(checkLockPath(m_host.runtime.project));
        if (!fd) {
            say(QStringLiteral("正在检查来源，请检查完成后再忘记登录信息。"));
            return;
        }
        // The lock goes exactly once, whatever becomes of the reply.
        auto released = std::make_shared<bool>(false);
        // Copies of this function share the `released` flag, so a second call through another copy
        // does nothing. Without it, the same descriptor number could be released again after the
        // system had given it to another file.
        std::function<void()> release = [lock = *fd, released] {
            if (*released)
                return;
            *released = true;
            releaseFileLock(lock);
        };
        const Json request{{"action", "prepare_forget_login"},
                           {"id", stdStringValue(record, "id")},
                           {"credential_id", stdStringValue(record, "credential_id")},
                           {"password_credential_id", stdStringValue(record, "password_credential_id")}};
        auto handle = m_host.handlePrepareForgetLogin;
        // submit() releases the lock itself when it refuses. Once the request is sent, the host's
        // handler takes over the duty to call `release`, or the reply does so when there is no
        // handler.
        submit(request, release, [handle, release, record, request](bool ok, const QString& message) {
            if (handle)
                handle(ok, message, release, record, request);
            else
                release();
        });
    });
}

void PlatformActions::prepareGenericPlatform(const QString& id)
{
    // Nothing comes between the gate and the run, so one reading serves.
    if (!writable())
        return;
    // The engine's message is shown on success and failure alike, but only success leads to a next
    // step.
    run(Json{{"action", "prepare_generic"}, {"id", id.toStdString()}}, [this, id](bool ok, const QString& message) {
        say(message);
        if (!ok)
            return;
        // The follow-up reads the registry the engine has just written.
        const Json registry = m_host.loadExternalGradeState ? m_host.loadExternalGradeState() : Json::object();
        const std::optional<Json> connection = registryConnection(registry, id);
        switch (preparationFollowUp(connection, m_host.needsReauthentication)) {
        case PreparationFollowUp::Nothing:
            break;
        case PreparationFollowUp::OpenConnection:
            // Dereferences without a test, so preparationFollowUp() must choose this case only
            // when the connection was found. The call passes through all of
            // openExternalConnection()'s own refusals again.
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
    if (!writable() || checkOrWindow())
        return;
    // The stripped copy is what gets connected, so the new attempt does not carry the old password
    // id or pending resume. The request below still reads `record`, because the engine needs the
    // id of the password to forget.
    const Json fresh = removingSavedLoginKeys(record);
    // While another sign-in starts or ends nothing is forgotten: the connect
    // step refuses and says why.
    if (signInHoldsLock() || stringValue(record, "reader_kind") != u"generic"
        || stringValue(record, "password_credential_id").isEmpty()) {
        openExternalConnection(fresh, true);
        return;
    }
    // Nothing comes between the gate and the run, so one reading serves.
    const Json request{{"action", "forget_login_metadata"},
                       {"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")},
                       {"password_credential_id", stdStringValue(record, "password_credential_id")}};
    // Connecting waits for the engine to confirm that the saved sign-in is forgotten. On failure
    // only the message appears and no lock is taken.
    run(request, [this, fresh](bool ok, const QString& message) {
        if (ok)
            openExternalConnection(fresh, true);
        else
            say(message);
    });
}

} // namespace fw
