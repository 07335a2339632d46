// Background checks of connected platforms, one run at a time in the
// process and across processes, and taking a connection down.

#include "external_connection_controller.h"

#include "connection_controller_texts.h"
#include "external_grade_state.h"
#include "official_launch_receipt.h"
#include "platform_entry_discovery.h"

#include "core/academic_dates.h"
#include "core/external_connection_followup.h"
#include "platform/exclusive_file_lock.h"

#include <QDir>

#include <sys/stat.h>

namespace fw {
namespace texts = connection_texts;

namespace {

constexpr std::chrono::seconds kCheckInterval{900};

JsonList registryConnections(const Json& registry)
{
    const Json* list = member(registry, "connections");
    return list ? lenientDocumentList(*list).value_or(JsonList()) : JsonList();
}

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

bool isConnectionDueForCheck(const Json& record, const std::optional<QString>& id, const Json& registry,
                             const QDateTime& now)
{
    if (!strictBoolValue(record, "automatic_connection"))
        return false;
    const QString state = stringValue(record, "state");
    bool checkable = state == u"connected" || state == u"error";
    if (id)
        checkable = checkable || state == u"authorization_required" || state == u"authentication_required"
            || state == u"expired" || state == u"course_access_required";
    if (!checkable || stringValue(record, "credential_id").isEmpty())
        return false;
    if (!id) {
        const std::optional<QDateTime> next = parseDate(stringValue(record, "next_check_at"));
        return !next || now >= *next;
    }
    // One connection asked for: every automatic connection of its platform account.
    const Json reference = registryConnection(registry, *id).value_or(Json::object());
    return stringValue(record, "credential_id") == stringValue(reference, "credential_id")
        && stringValue(record, "source_platform") == stringValue(reference, "source_platform");
}

namespace external {

struct ExternalConnectionController::CheckRun {
    std::function<void()> completion;
    // The browser reading the current connection.
    std::shared_ptr<ConnectionReader> reader;
};

void ExternalConnectionController::setCheckReader(const std::shared_ptr<CheckRun>& run, Reader reader)
{
    if (run->reader != reader)
        releaseLater(run->reader);
    run->reader = std::move(reader);
}

void ExternalConnectionController::dropCheckReader(const std::shared_ptr<CheckRun>& run)
{
    releaseLater(run->reader);
}

void ExternalConnectionController::forgetRunningCheck()
{
    // A check's browser and its callbacks hold each other until the run
    // ends; it goes now, before it could call back into a controller gone.
    if (const std::shared_ptr<CheckRun> run = m_checkRun.lock())
        run->reader.reset();
}

void ExternalConnectionController::scheduleBackgroundCheckTimer()
{
    if (!writesEnabled())
        return;
    Clock& clock = m_services.clock ? *m_services.clock : Clock::current();
    m_timer = clock.schedule(kCheckInterval, true, [this] { startBackgroundCheck(std::nullopt, true, {}); });
}

void ExternalConnectionController::startBackgroundCheck(const std::optional<QString>& id, bool userRequested,
                                                        std::function<void()> completion)
{
    if (!writesEnabled() || m_running || signInUnderway()) {
        if (completion)
            completion();
        return;
    }
    m_running = true;
    m_userRequestedCheck = id && userRequested;
    m_explicitRecovery = id.has_value();
    const QDateTime now = (m_services.clock ? *m_services.clock : Clock::current()).now();
    struct Selection {
        std::optional<int> lock;
        JsonList due;
    };
    offMain<Selection>(
        [runtime = m_runtime, id, now] {
            Selection selection;
            ::mkdir(QFile::encodeName(QDir(runtime.project).filePath(QStringLiteral("cache"))).constData(), 0700);
            selection.lock = tryExclusiveFileLock(PlatformActions::checkLockPath(runtime.project));
            if (!selection.lock)
                return selection;
            const Json registry = loadExternalGradeState(runtime);
            for (const Json& record : registryConnections(registry))
                if (isConnectionDueForCheck(record, id, registry, now))
                    selection.due.push_back(record);
            return selection;
        },
        [this, completion](Selection selection) {
            if (!selection.lock) {
                // Another process is checking.
                finish(completion);
                return;
            }
            m_lockFD = *selection.lock;
            if (!selection.due.empty()) {
                m_usageOperation = QUuid::createUuid();
                m_usageOperationFailed = false;
            }
            auto run = std::make_shared<CheckRun>();
            run->completion = completion;
            m_checkRun = run;
            checkNextGroup(run, std::move(selection.due));
        });
}

void ExternalConnectionController::releaseCheckLock()
{
    releaseFileLock(m_lockFD);
    m_lockFD = -1;
}

void ExternalConnectionController::endCheckRun(const std::shared_ptr<CheckRun>& run)
{
    m_running = false;
    releaseCheckLock();
    if (run->completion)
        run->completion();
}

void ExternalConnectionController::checkNextGroup(const std::shared_ptr<CheckRun>& run, JsonList remaining)
{
    if (!writesEnabled()) {
        dropCheckReader(run);
        m_usageOperation.reset();
        endCheckRun(run);
        return;
    }
    if (remaining.empty()) {
        dropCheckReader(run);
        if (!m_usageOperation) {
            endCheckRun(run);
            return;
        }
        const QString operation = m_usageOperation->toString(QUuid::WithoutBraces);
        const bool succeeded = !m_usageOperationFailed;
        m_usageOperation.reset();
        const QDateTime now = (m_services.clock ? *m_services.clock : Clock::current()).now();
        std::weak_ptr<bool> alive = m_alive;
        m_services.recordCheckUsage(operation, succeeded, now, [this, alive, run] {
            if (!alive.expired())
                endCheckRun(run);
        });
        return;
    }
    const Json first = remaining.front();
    JsonList group = rowsMatchingOnKeys(remaining, first, {"credential_id", "source_platform"});
    QStringList ids;
    for (const Json& record : group)
        ids.append(stringValue(record, "id"));
    JsonList rest;
    for (const Json& record : remaining)
        if (!ids.contains(stringValue(record, "id")))
            rest.push_back(record);
    checkGroup(run, first, std::move(group), [this, run, rest] {
        dropCheckReader(run);
        checkNextGroup(run, rest);
    });
}

void ExternalConnectionController::checkGroup(const std::shared_ptr<CheckRun>& run, const Json& first, JsonList group,
                                              std::function<void()> continuation)
{
    offMain<std::optional<Json>>(
        [read = m_services.readVaultItem, first, interaction = m_userRequestedCheck,
         runtime = m_runtime]() -> std::optional<Json> {
            Json session;
            try {
                session = read(stringValue(first, "credential_id"), interaction);
            } catch (...) {
                return std::nullopt;
            }
            if (stringValue(first, "reader_kind") == u"generic"
                && stringValue(objectValue(first, "source_recipe"), "state") != u"VALIDATED") {
                if (std::optional<Json> entry = platformEntryFromCanvasCache(first, runtime))
                    session["access_challenge"] = std::move(*entry);
            }
            return session;
        },
        [this, run, first, group = std::move(group), continuation](std::optional<Json> session) {
            if (!session) {
                handleSessionResult(first, QStringLiteral("keychain_unavailable"), continuation);
                return;
            }
            const QString store = QStringLiteral("check-%1").arg(++m_nextStore);
            checkConnections(run, group, store, session, true, 0, [this, store, continuation] {
                if (m_services.surfaces.dropSharedStore)
                    m_services.surfaces.dropSharedStore(store);
                continuation();
            });
        });
}

void ExternalConnectionController::checkConnections(const std::shared_ptr<CheckRun>& run, JsonList records,
                                                    const QString& store, std::optional<Json> session,
                                                    bool firstOfGroup, int attempt, std::function<void()> continuation)
{
    if (records.empty()) {
        continuation();
        return;
    }
    const Json record = records.front();
    JsonList later(records.begin() + 1, records.end());
    ConnectionReaderOptions options;
    options.connection = record;
    options.sharedStore = store;
    Reader reader = makeReader(options, stringValue(record, "id"));
    setCheckReader(run, reader);
    std::optional<QUrl> address;
    if (stringValue(record, "source_platform") == u"Gradescope") {
        const QUrl url(stringValue(record, "source_url"), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            address = url;
    }
    // Later records of a group rely on the cookies the first read left in
    // the shared store.
    std::function<void()> next = [this, run, later, store, continuation] {
        checkConnections(run, later, store, std::nullopt, false, 0, continuation);
    };
    ConnectionReader* raw = reader.get();
    reader->completion = [this, raw, run, record, attempt, next, firstOfGroup, store, later,
                          continuation](std::optional<Json> result, const QString& failure) {
        if (!result) {
            handleSessionResult(record, failure, failure == u"authentication_required" ? continuation : next);
            return;
        }
        raw->exportSession([=, this, observation = *result](SessionExportOutcome out) {
            recordCheckResult(run, out.exportable ? out.session : std::nullopt, record, observation, attempt, next,
                              firstOfGroup, store, later, continuation);
        });
    };
    reader->start(session, address);
}

void ExternalConnectionController::recordCheckResult(const std::shared_ptr<CheckRun>& run,
                                                     const std::optional<Json>& session, const Json& record,
                                                     const Json& result, int attempt, std::function<void()> next,
                                                     bool firstOfGroup, const QString& store, JsonList records,
                                                     std::function<void()> continuation)
{
    saveSessionOffMain(session, stringValue(record, "credential_id"), [=, this](bool saved) {
        if (!saved) {
            handleSessionResult(record, QStringLiteral("keychain_unavailable"), next);
            return;
        }
        if (!writesEnabled()) {
            m_usageOperationFailed = true;
            say(texts::readOnly());
            next();
            return;
        }
        const QString id = stringValue(record, "id");
        const Json request{{"action", "check_result"},
                           {"id", id.toStdString()},
                           {"credential_id", stdStringValue(record, "credential_id")},
                           {"observation", result},
                           {"explicit_recovery", m_explicitRecovery}};
        runEngine(request, [=, this](bool ok, const QString& message) {
            const std::optional<Json> refreshed = registryConnection(loadExternalGradeState(m_runtime), id);
            if (!ok || !refreshed || stringValue(*refreshed, "state") != u"connected")
                m_usageOperationFailed = true;
            say(message);
            if (!ok) {
                next();
                return;
            }
            if (stringValue(record, "reader_kind") == u"generic" && attempt <= 1 && refreshed
                && stringValue(*refreshed, "state") == u"connected") {
                const Json* recipe = member(*refreshed, "source_recipe");
                const QString recipeState = recipe ? stringValue(*recipe, "state") : QString();
                const Json* lastReplay = recipe ? member(*recipe, "last_background_replay") : nullptr;
                if (recipe && recipe->is_object()
                    && (recipeState == u"CANDIDATE"
                        || (recipeState == u"VALIDATED" && lastReplay && lastReplay->is_null()))) {
                    const QString replayStore = QStringLiteral("check-%1").arg(++m_nextStore);
                    checkConnections(run, {*refreshed}, replayStore, session, false, attempt + 1,
                                     [this, replayStore, next] {
                                         if (m_services.surfaces.dropSharedStore)
                                             m_services.surfaces.dropSharedStore(replayStore);
                                         next();
                                     });
                    return;
                }
            }
            if (!firstOfGroup) {
                next();
                return;
            }
            if (stringValue(record, "source_platform") == u"Gradescope")
                readGradescopeCourseIndex(run, record, store, records, continuation);
            else
                next();
        });
    });
}

void ExternalConnectionController::readGradescopeCourseIndex(const std::shared_ptr<CheckRun>& run, const Json& record,
                                                             const QString& store, JsonList remaining,
                                                             std::function<void()> continuation)
{
    bool allAutomatic = true;
    for (const Json& connection : registryConnections(loadExternalGradeState(m_runtime)))
        if (stringValue(connection, "source_platform") == u"Gradescope")
            allAutomatic = allAutomatic && strictBoolValue(connection, "automatic_connection");
    if (allAutomatic) {
        checkConnections(run, remaining, store, std::nullopt, false, 0, continuation);
        return;
    }
    ConnectionReaderOptions options;
    options.connection = record;
    options.sharedStore = store;
    options.courseIndex = true;
    Reader reader = makeReader(options, stringValue(record, "id"));
    setCheckReader(run, reader);
    const auto checkMatchedCourses = [this, run, record, store, continuation](const QString& text) {
        say(text);
        JsonList matched;
        for (const Json& connection : registryConnections(loadExternalGradeState(m_runtime)))
            if (stringValue(connection, "id") != stringValue(record, "id")
                && stringValue(connection, "credential_id") == stringValue(record, "credential_id")
                && stringValue(connection, "state") == u"connected")
                matched.push_back(connection);
        checkConnections(run, matched, store, std::nullopt, false, 0, continuation);
    };
    reader->completion = [this, run, record, store, remaining, continuation,
                          checkMatchedCourses](std::optional<Json> result, const QString&) {
        if (!result) {
            say(texts::gradescopeUnmatched());
            checkConnections(run, remaining, store, std::nullopt, false, 0, continuation);
            return;
        }
        if (!writesEnabled()) {
            checkMatchedCourses(texts::readOnly());
            return;
        }
        const Json request{{"action", "match_courses"},
                           {"id", stdStringValue(record, "id")},
                           {"credential_id", stdStringValue(record, "credential_id")},
                           {"observation", *result}};
        runEngine(request, [checkMatchedCourses](bool, const QString& message) { checkMatchedCourses(message); });
    };
    const QUrl url(stringValue(record, "source_url"));
    reader->start(std::nullopt, url.isValid() ? std::optional<QUrl>(url) : std::nullopt);
}

// Disconnect and forgetting a saved sign-in -------------------------------

void ExternalConnectionController::finishPrepareDisconnect(bool ok, const QString& message, const Json& record,
                                                           const JsonList& affected)
{
    say(message);
    if (!ok)
        return;
    // The saved sessions go before the engine forgets the connection, so a
    // session is never left behind for a connection the engine dropped.
    offMain<bool>(
        [accounts = disconnectedCredentials(record, affected), remove = m_services.deleteVaultItem] {
            for (const QString& account : accounts) {
                try {
                    remove(account);
                } catch (...) {
                    return false;
                }
            }
            return true;
        },
        [this, record](bool removed) {
            if (!removed) {
                say(texts::disconnectUnfinished());
                return;
            }
            if (stringValue(record, "reader_kind") == u"generic" && m_services.surfaces.clearPersistentDataStore) {
                std::weak_ptr<bool> alive = m_alive;
                m_services.surfaces.clearPersistentDataStore(record, [this, alive, record](bool cleared) {
                    if (alive.expired())
                        return;
                    // The profile's cookies are still on disk: the engine
                    // keeps the connection so that another disconnect can
                    // finish the work.
                    if (!cleared) {
                        say(texts::disconnectProfileInUse());
                        return;
                    }
                    disconnectPlatform(record);
                });
                return;
            }
            disconnectPlatform(record);
        });
}

void ExternalConnectionController::disconnectPlatform(const Json& record)
{
    if (!writesEnabled()) {
        say(texts::readOnly());
        return;
    }
    const Json request{{"action", "disconnect_platform"},
                       {"id", stdStringValue(record, "id")},
                       {"credential_id", stdStringValue(record, "credential_id")}};
    runEngine(request, [this](bool, const QString& message) { say(message); });
}

void ExternalConnectionController::handlePrepareForgetLogin(bool ok, const QString& message,
                                                            std::function<void()> release, const Json& record,
                                                            Json request)
{
    if (!ok) {
        release();
        say(message);
        return;
    }
    // The password goes first; only then is the engine told to forget it.
    // The release runs on every path, also when the controller is gone.
    auto released = std::make_shared<std::function<void()>>(std::move(release));
    std::shared_ptr<void> guard(nullptr, [released](void*) {
        if (*released) {
            auto once = std::move(*released);
            *released = nullptr;
            once();
        }
    });
    const auto releaseNow = [released] {
        if (*released) {
            auto once = std::move(*released);
            *released = nullptr;
            once();
        }
    };
    offMain<bool>(
        [remove = m_services.deleteVaultItem, account = stringValue(record, "password_credential_id"), guard] {
            try {
                remove(account);
                return true;
            } catch (...) {
                return false;
            }
        },
        [this, releaseNow, request, guard](bool removed) mutable {
            if (!removed) {
                releaseNow();
                say(texts::forgetUnfinished());
                return;
            }
            request["action"] = "forget_login_metadata";
            if (!writesEnabled()) {
                releaseNow();
                say(texts::readOnly());
                return;
            }
            runEngine(request, [this, releaseNow, guard](bool, const QString& reply) {
                releaseNow();
                say(reply);
            });
        });
}

} // namespace external
} // namespace fw
