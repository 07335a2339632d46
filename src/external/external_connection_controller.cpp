/*
 * Runs connection attempts to external platforms that need no sign-in window: it loads a
 * connection record, has a reader fetch the page, stores the exported session in the vault and
 * reports the outcome to the engine. User actions such as disconnecting go to PlatformActions,
 * which calls back through the host built in the constructor. m_running marks an attempt in
 * progress, and a new one is refused while it is set or a sign-in is under way. Vault work runs
 * off the main thread, and engine answers are dropped once m_alive is gone. A quit can wait a
 * short time for a cancelled sign-in to end.
 */
#include "external_connection_controller.h"

#include "connection_controller_texts.h"
#include "connection_diagnostics_log.h"
#include "external_grade_state.h"
#include "external_session_vault.h"
#include "official_launch_receipt.h"
#include "platform_entry_discovery.h"

#include "core/external_connection_followup.h"
#include "core/write_gate.h"

#include <QEventLoop>
#include <QTimer>

namespace fw::external {
namespace texts = connection_texts;

namespace {

// How long a quit waits, its windows already gone, for the engine to
// answer a sign-in it leaves behind; its answers take a second or two, and
// the next start ends what the limit cuts short.
constexpr std::chrono::seconds kQuitWaitLimit{5};

// Without a browser every read ends as a platform that could not be reached.
class UnavailableReader final : public QuietConnectionReader {
public:
    using QuietConnectionReader::QuietConnectionReader;
    void start(const std::optional<Json>&, const std::optional<QUrl>&) override
    {
        // The reader may be released before the posted task runs, so the task checks this token
        // before it touches the completion member.
        std::weak_ptr<bool> alive = m_alive;
        runOnMainThread([this, alive] {
            if (!alive.expired() && completion)
                completion(std::nullopt, QStringLiteral("network_unavailable"));
        });
    }
    // Answers at once with a default outcome, so a caller waiting for an export is not left
    // hanging.
    void exportSession(std::function<void(SessionExportOutcome)> done) override { done({}); }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace


// The order matters: empty services get their defaults first, then the host is filled from them,
// and PlatformActions takes the finished host last.
ExternalConnectionController::ExternalConnectionController(ExternalRuntime runtime, ConnectionControllerServices services)
    : m_runtime(std::move(runtime)), m_services(std::move(services))
{
    // A service the caller supplied is kept; one left empty gets the real implementation, so later
    // code can call these without testing them first.
    if (!m_services.runEngine)
        m_services.runEngine = [](const ExternalRuntime& runtime, const Json& request, EngineSourceActionCompletion done) {
            runEngineSourceAction(runtime, request, std::move(done));
        };
    if (!m_services.readVaultItem)
        m_services.readVaultItem = [](const QString& account, bool interaction) {
            return ExternalSessionVault::readVaultItem(account, interaction);
        };
    if (!m_services.saveVaultItem)
        m_services.saveVaultItem = [](const Json& value, const QString& account) {
            ExternalSessionVault::saveVaultItem(value, account);
        };
    if (!m_services.deleteVaultItem)
        m_services.deleteVaultItem = [](const QString& account) { ExternalSessionVault::deleteVaultItem(account); };
    // Gives an upper-case UUID without braces, 36 characters long. A new value for each attempt
    // keeps its vault item apart from those of earlier credentials.
    if (!m_services.newCredentialID)
        m_services.newCredentialID = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    // Records nothing, but still runs done, because the caller's next step hangs on it.
    if (!m_services.recordCheckUsage)
        m_services.recordCheckUsage = [](const QString&, bool, const QDateTime&, std::function<void()> done) {
            runOnMainThread(std::move(done));
        };

    PlatformActionHost host;
    host.runtime = m_runtime;
    host.writesEnabled = [this] { return writesEnabled(); };
    host.loginWindowOpen = [this] { return m_loginWindow != nullptr; };
    host.signInEnding = [this] { return m_closedAttempt != nullptr; };
    host.checkRunning = [this] { return m_running; };
    host.signInStarted = [this] { limitSignInWithoutWindow(); };
    host.message = [this](const QString& message) { say(message); };
    // With no handler to ask the user, the answer is no, so an action that needs confirming does
    // not go ahead by default.
    host.confirm = [this](const ConfirmationAlert& alert, ConfirmationAnswer answer) {
        if (confirm)
            confirm(alert, std::move(answer));
        else
            answer(false);
    };
    host.runEngineSourceAction = [this](const Json& request, EngineSourceActionCompletion completion) {
        runEngine(request, std::move(completion));
    };
    // The three callbacks below can arrive after the controller is destroyed. They hold a weak
    // token beside the raw pointer and test it before using this.
    std::weak_ptr<bool> alive = m_alive;
    host.showLoginWindow = [this, alive](bool ok, const QString& message, const Json& attempt, bool fresh,
                                         const Json& given, const QString& credential, bool dated) {
        if (!alive.expired())
            showLoginWindow(ok, message, attempt, fresh, given, credential, dated);
    };
    host.finishPrepareDisconnect = [this, alive](bool ok, const QString& message, const Json& record,
                                                 const JsonList& affected) {
        if (!alive.expired())
            finishPrepareDisconnect(ok, message, record, affected);
    };
    // Unlike its neighbours, this one has work to do even when the controller is gone: release
    // must still run, or whatever the action holds would stay held.
    host.handlePrepareForgetLogin = [this, alive](bool ok, const QString& message, std::function<void()> release,
                                                  const Json& record, const Json& request) {
        if (alive.expired())
            release();
        else
            handlePrepareForgetLogin(ok, message, std::move(release), record, request);
    };
    // Captures a copy of the runtime instead of this, so loading the state does not depend on the
    // controller.
    host.loadExternalGradeState = [runtime = m_runtime] { return loadExternalGradeState(runtime); };
    host.needsReauthentication = genericNeedsReauthentication;
    host.startUserBackgroundCheck = [this](const QString& id) { startBackgroundCheck(id, true, {}); };
    host.resumePendingConnection = [this](const QString& id) { resumePendingConnection(id); };
    host.prepareGenericConnection = [this](const QString& id) { prepareGenericConnection(id, {}); };
    // Copied after the default above is in place; taken earlier, the host could receive an empty
    // function.
    host.newCredentialID = m_services.newCredentialID;
    m_actions = std::make_unique<PlatformActions>(std::move(host));
}

ExternalConnectionController::~ExternalConnectionController()
{
    // Goes first, so that callbacks guarded by a weak copy see the controller as gone while the
    // rest is taken apart.
    m_alive.reset();
    m_timer.reset();
    // The window must not report a cancellation to a controller being torn down.
    if (m_loginWindow) {
        // The member is emptied before the window is destroyed, so code that runs during the
        // destruction finds no login window here.
        auto window = std::move(m_loginWindow);
        window.reset();
    }
    forgetRunningCheck();
    releaseCheckLock();
    m_signInEnded = nullptr;
    m_signInLimit.reset();
    // A sign-in the engine has not answered yet stays recorded for the next start.
    m_actions->letGoOfConnectionLock();
}

void ExternalConnectionController::openExternalConnection(const Json& connection, bool fresh)
{
    m_actions->openExternalConnection(connection, fresh);
}

void ExternalConnectionController::disconnectExternalPlatform(const Json& connection)
{
    m_actions->disconnectExternalPlatform(connection);
}

void ExternalConnectionController::forgetSavedLogin(const Json& connection)
{
    m_actions->forgetSavedLogin(connection);
}

void ExternalConnectionController::prepareGenericPlatform(const QString& id)
{
    m_actions->prepareGenericPlatform(id);
}

void ExternalConnectionController::startFreshExternalConnection(const Json& connection)
{
    m_actions->startFreshExternalConnection(connection);
}

void ExternalConnectionController::say(const QString& message) const
{
    // Once a quit has begun, messages are dropped here, so callers can report an outcome without
    // checking for it themselves.
    if (onChange && !m_quitting)
        onChange(message);
}

bool ExternalConnectionController::writesEnabled() const
{
    return dailyWritesEnabled(m_runtime.project);
}

void ExternalConnectionController::runEngine(const Json& request, EngineSourceActionCompletion completion)
{
    // The engine can answer after the controller has been destroyed. The completion then goes
    // uncalled, which lets the callers in this class capture this without a check of their own.
    std::weak_ptr<bool> alive = m_alive;
    m_services.runEngine(m_runtime, request, [alive, completion = std::move(completion)](bool ok, const QString& message) {
        if (!alive.expired() && completion)
            completion(ok, message);
    });
}

// Deletes vault items in the background and reports nothing back. Empty names are removed first,
// so a record without a credential causes no deletion. The task copies the delete service and not
// this, so it can finish after the controller is gone.
void ExternalConnectionController::deleteAccountsQuietly(QStringList accounts)
{
    accounts.removeAll(QString());
    if (accounts.isEmpty())
        return;
    runOnGlobalQueue([accounts, remove = m_services.deleteVaultItem] {
        for (const QString& account : accounts) {
            // The try sits inside the loop so that one item that cannot be deleted does not stop
            // the ones after it.
            try {
                remove(account);
            } catch (...) {
                // A leftover item is harmless; the next disconnect retries.
            }
        }
    });
}

ExternalConnectionController::Reader ExternalConnectionController::makeReader(const ConnectionReaderOptions& options,
                                                                               const QString& diagnosticsID)
{
    std::shared_ptr<ConnectionReader> reader;
    if (m_services.surfaces.makeReader)
        reader = m_services.surfaces.makeReader(options);
    // Covers both a missing factory and a factory that returns null, so callers can use the result
    // without a null check.
    if (!reader)
        reader = std::make_shared<UnavailableReader>(options.connection);
    reader->identityRuntime = m_runtime;
    std::weak_ptr<bool> alive = m_alive;
    reader->onDiagnostic = [alive, diagnosticsID, runtime = m_runtime](const Json& event) {
        if (!alive.expired())
            recordConnectionDiagnostic(diagnosticsID, event, runtime);
    };
    return reader;
}

// Moves the reference into a main-thread task instead of dropping it on the spot. A reader is
// often replaced from inside its own callback, and destroying it there would free the function
// that is still running.
void ExternalConnectionController::releaseLater(Reader& reader)
{
    if (reader)
        runOnMainThread([old = std::move(reader)] {});
    reader = nullptr;
}

void ExternalConnectionController::setReader(Reader reader)
{
    // Setting the same reader again must not release it, since releaseLater would empty the member
    // and queue a needless drop.
    if (m_reader != reader)
        releaseLater(m_reader);
    m_reader = std::move(reader);
}

bool ExternalConnectionController::signInUnderway() const
{
    // The login lock is held from the press on; the window only shows once
    // the engine has answered, and a closed one's sign-in ends only once
    // the engine has answered its cancellation.
    return m_loginWindow || m_attempt || m_closedAttempt || m_actions->connectionFD() >= 0;
}

void ExternalConnectionController::releaseConnectionLock()
{
    // The time limit is stopped before the lock goes, so it cannot fire for a sign-in that is
    // already over. The last call then wakes a quit that waits for this moment.
    m_signInLimit.reset();
    m_actions->releaseConnectionLock();
    signInMayHaveEnded();
}

// Does nothing unless cancelSignInForQuit is waiting. It can be called after any step that may end
// a sign-in, because signInUnderway is asked again each time.
void ExternalConnectionController::signInMayHaveEnded()
{
    if (m_signInEnded && !signInUnderway())
        m_signInEnded();
}

void ExternalConnectionController::cancelSignInForQuit()
{
    // Nobody is left to read a message, and no window may open now.
    m_quitting = true;
    // A window that is closing after a success is left alone, since closing it here would turn a
    // finished sign-in into a cancelled one.
    if (m_loginWindow && m_attempt && !m_closingAfterSuccess)
        m_loginWindow->close();
    // This test must come before the loop. If closing the window already ended the sign-in,
    // nothing would wake the wait and the quit would stall for the full limit.
    if (!signInUnderway())
        return;
    // The engine's answers come back through the main thread's queue; only
    // they, and the limit, end the wait. A hung engine cannot hold the quit
    // for good.
    QEventLoop wait;
    m_signInEnded = [&wait] { wait.quit(); };
    const std::unique_ptr<ClockTimer> limit = clock().schedule(kQuitWaitLimit, false, [&wait] { wait.quit(); });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The callback refers to the local event loop, so it must be cleared before this method
    // returns.
    m_signInEnded = nullptr;
}

void ExternalConnectionController::finish(const std::function<void()>& completion)
{
    // Cleared before the completion runs, so that the completion can start another attempt without
    // being refused as busy.
    m_running = false;
    if (completion)
        completion();
}

// Writes the session to the vault in the background and hands true to then only if the write went
// through. A missing session and a save that throws both arrive as false, so callers have a single
// failure path.
void ExternalConnectionController::saveSessionOffMain(std::optional<Json> session, const QString& account,
                                                      std::function<void(bool)> then)
{
    offMain<bool>(
        [save = m_services.saveVaultItem, session = std::move(session), account] {
            if (!session)
                return false;
            try {
                save(*session, account);
                return true;
            } catch (...) {
                return false;
            }
        },
        std::move(then));
}

// Last step of a successful read: asks the engine to accept the connection. Whatever it answers,
// the running flag is cleared, the reader dropped and completion run. With writes disabled no
// request is sent, but completion still runs so that a worker can end.
void ExternalConnectionController::sendConnectRequest(const Json& request, std::function<void()> completion,
                                                      std::function<void()> accepted)
{
    if (!writesEnabled()) {
        say(texts::readOnly());
        dropReader();
        finish(completion);
        return;
    }
    runEngine(request, [this, completion, accepted](bool ok, const QString& message) {
        say(message);
        m_running = false;
        dropReader();
        if (ok) {
            if (m_services.ensureExternalGradesAgent)
                m_services.ensureExternalGradesAgent();
            // Runs before completion, because in a worker the completion ends the process and the
            // follow-up work would not get started.
            if (accepted)
                accepted();
        }
        if (completion)
            completion();
    });
}

void ExternalConnectionController::quit()
{
    if (m_services.terminate)
        m_services.terminate();
}

Json ExternalConnectionController::failureRequest(const Json& record, const QString& failure)
{
    return Json{{"action", "connection_failure"},
                {"id", stdStringValue(record, "id")},
                {"credential_id", stdStringValue(record, "credential_id")},
                {"reason", failure.toStdString()}};
}

// Reports a failed attempt to the engine and then runs completion, whether or not the engine
// accepted the report. It leaves m_running set; the callers here clear it by passing a completion
// that calls finish.
void ExternalConnectionController::handleSessionResult(const Json& record, const QString& failure,
                                                       std::function<void()> completion)
{
    // Noted before the write check, so the usage operation counts as failed even when no report
    // can be sent.
    if (m_usageOperation)
        m_usageOperationFailed = true;
    const Json request = failureRequest(record, failure);
    if (!writesEnabled()) {
        say(texts::readOnly());
        if (completion)
            completion();
        return;
    }
    runEngine(request, [this, completion = std::move(completion)](bool, const QString& message) {
        say(message);
        if (completion)
            completion();
    });
}

// Attempts without a window ------------------------------------------------

void ExternalConnectionController::prepareGenericConnection(const QString& id, std::function<void()> completion)
{
    prepareGeneric(id, std::move(completion), false);
}

void ExternalConnectionController::prepareGenericConnectionForWorker(const QString& id, std::function<void()> terminate)
{
    // Copied here and moved on the next line, because it is needed twice: quit uses it when the
    // attempt is refused, and the attempt itself runs it as its completion.
    m_services.terminate = terminate;
    prepareGeneric(id, std::move(terminate), true);
}

// Prepares a connection in two engine steps, prepare_generic and begin_connection, then starts the
// first background read. When refused at the start, a worker quits because it has nothing else to
// do, while other callers simply return without their completion being run.
void ExternalConnectionController::prepareGeneric(const QString& id, std::function<void()> completion, bool worker)
{
    if (!writesEnabled() || m_running || signInUnderway()) {
        if (worker)
            quit();
        return;
    }
    m_running = true;
    if (!writesEnabled()) {
        m_running = false;
        if (worker)
            quit();
        return;
    }
    const Json request{{"action", "prepare_generic"}, {"id", id.toStdString()}};
    runEngine(request, [this, id, completion](bool ok, const QString& message) {
        if (!ok) {
            // A refusal says why; otherwise the student would see nothing.
            say(message);
            finish(completion);
            return;
        }
        // Loaded only after the engine has answered, so that the record reflects what
        // prepare_generic changed. The attempt goes on only for a dated requirement.
        const std::optional<Json> record = registryConnection(loadExternalGradeState(m_runtime), id);
        if (!record || stringValue(*record, "task_requirement_scope") != u"dated_requirement") {
            finish(completion);
            return;
        }
        const QString state = stringValue(*record, "state");
        if (strictBoolValue(*record, "automatic_connection")
            && (state == u"connected" || state == u"error" || state == u"authorization_required")) {
            // A connection that already works automatically needs a check and not a new
            // credential. The flag is given up first so that the check does not start with another
            // attempt still marked as running.
            m_running = false;
            startBackgroundCheck(id, false, completion);
            return;
        }
        // From here on the attempt uses its own copy of the record. With retired ids A and a
        // current id B, the copy holds retired A and B plus a new id C. The engine is sent only C,
        // and the list serves later to delete A and B once the connection is accepted.
        Json working = *record;
        QStringList retired = stringArrayValue(working, "retired_credential_ids").value_or(QStringList());
        const QString old = stringValue(working, "credential_id");
        if (!old.isEmpty())
            retired.append(old);
        Json retiredArray = Json::array();
        for (const QString& account : retired)
            retiredArray.push_back(account.toStdString());
        working["retired_credential_ids"] = retiredArray;
        const QString credential = m_services.newCredentialID();
        working["credential_id"] = credential.toStdString();
        if (!writesEnabled()) {
            finish(completion);
            return;
        }
        const Json begin{{"action", "begin_connection"}, {"id", id.toStdString()},
                         {"credential_id", credential.toStdString()}};
        // retireLaunch is true when any older credential exists, so a first connection skips the
        // removal of a launch session.
        runEngine(begin, [this, working, completion, retireLaunch = !retired.isEmpty()](bool ok, const QString& reply) {
            if (!ok) {
                say(reply);
                finish(completion);
                return;
            }
            // A retired sign-in leaves no launch session behind, and the old
            // one goes before the new read may keep one of its own.
            std::function<Json()> seed = [working, runtime = m_runtime, retireLaunch,
                                          remove = m_services.deleteVaultItem] {
                if (retireLaunch) {
                    if (const std::optional<QString> launch = officialLaunchReceiptKey(working)) {
                        try {
                            remove(*launch);
                        } catch (...) {
                        }
                    }
                }
                return genericEntrySeed(working, runtime);
            };
            offMain<Json>(std::move(seed), [this, working, completion](Json entry) {
                startBackgroundRead(working, entry, false, completion);
            });
        });
    });
}

// Reads the page once with the given session. A new connection passes here twice: first with the
// entry seed and replayed false, then with the session exported from that read and replayed true.
// The observation of the second read is the one that reaches the engine.
void ExternalConnectionController::startBackgroundRead(const Json& record, const Json& session, bool replayed,
                                                       std::function<void()> completion)
{
    ConnectionReaderOptions options;
    options.connection = record;
    Reader reader = makeReader(options, stringValue(record, "id"));
    setReader(reader);
    // The callback holds a plain pointer because a shared one would make the reader own itself and
    // never be freed. m_reader keeps it alive in the meantime.
    ConnectionReader* raw = reader.get();
    reader->completion = [this, raw, record, replayed, completion](std::optional<Json> result, const QString& failure) {
        if (!result) {
            // The reader is dropped only after the failure has been reported, and finish comes
            // last because its completion may end the process.
            handleSessionResult(record, failure, [this, completion] {
                dropReader();
                finish(completion);
            });
            return;
        }
        raw->exportSession([this, record, replayed, completion, observation = *result](SessionExportOutcome out) {
            if (!out.exportable) {
                handleSessionResult(record, QStringLiteral("session_unavailable"), [this, completion] { finish(completion); });
                return;
            }
            handleBackgroundSession(out.session, record, completion, replayed, observation);
        });
    };
    reader->start(session, std::nullopt);
}

void ExternalConnectionController::handleBackgroundSession(const std::optional<Json>& session, const Json& record,
                                                           std::function<void()> completion, bool replayed,
                                                           const Json& observation)
{
    // An export can succeed and still carry no session; it is reported with the same reason as a
    // failed export.
    if (!session) {
        handleSessionResult(record, QStringLiteral("session_unavailable"), [this, completion] { finish(completion); });
        return;
    }
    // A session is used only after a fresh browser has read the page with it.
    if (!replayed) {
        startBackgroundRead(record, *session, true, completion);
        return;
    }
    const QString credential = stringValue(record, "credential_id");
    // The save comes before the connect request, so the engine is not asked to accept a credential
    // whose session could not be stored.
    saveSessionOffMain(session, credential, [this, record, completion, observation, credential](bool saved) {
        if (!saved) {
            handleSessionResult(record, QStringLiteral("keychain_unavailable"), [this, completion] { finish(completion); });
            return;
        }
        const Json request{{"action", "connect_generic_public"},
                           {"id", stdStringValue(record, "id")},
                           {"credential_id", credential.toStdString()},
                           {"observation", observation},
                           {"confirmed_read_only_source", true}};
        // Old credentials are deleted only once the engine has accepted the new one, so a refused
        // attempt leaves them in place. The new id is taken out of the list first, as a guard
        // against deleting the session just saved.
        sendConnectRequest(request, completion, [this, record, credential] {
            QStringList retired = stringArrayValue(record, "retired_credential_ids").value_or(QStringList());
            retired.removeAll(credential);
            deleteAccountsQuietly(retired);
        });
    });
}

void ExternalConnectionController::resumePendingConnection(const QString& id)
{
    resumePending(id, false);
}

void ExternalConnectionController::resumePendingConnectionOrQuit(const QString& id, std::function<void()> terminate)
{
    m_services.terminate = std::move(terminate);
    resumePending(id, true);
}

// Continues a connection whose account has been verified but which is not yet automatic. The
// record must have resume_pending set, automatic_connection unset and account_verified true inside
// verification; otherwise nothing starts, and a worker quits.
void ExternalConnectionController::resumePending(const QString& id, bool worker)
{
    const auto refuse = [this, worker] {
        if (worker)
            quit();
    };
    if (!writesEnabled() || m_running || signInUnderway())
        return refuse();
    const std::optional<Json> record = registryConnection(loadExternalGradeState(m_runtime), id);
    if (!record)
        return refuse();
    if (!strictBoolValue(*record, "resume_pending") || strictBoolValue(*record, "automatic_connection")
        || !strictBoolValue(objectValue(*record, "verification"), "account_verified"))
        return refuse();
    m_running = true;
    std::function<void()> completion;
    // In a worker the completion is quit, so a success and a failure both end the process.
    // Otherwise it stays empty, which finish accepts.
    if (worker)
        completion = [this] { quit(); };
    resumeWithSavedSession(*record, id, std::move(completion));
}

void ExternalConnectionController::resumeWithSavedSession(const Json& record, const QString& id,
                                                          std::function<void()> completion)
{
    offMain<std::optional<Json>>(
        [read = m_services.readVaultItem, account = stringValue(record, "credential_id")]() -> std::optional<Json> {
            try {
                // Passing false asks for the item without user interaction. A read that throws
                // becomes an empty result and is reported below as keychain_unavailable.
                return read(account, false);
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, record, id, completion](std::optional<Json> session) {
            if (!session) {
                handleSessionResult(record, QStringLiteral("keychain_unavailable"), [this, completion] { finish(completion); });
                return;
            }
            ConnectionReaderOptions options;
            options.connection = record;
            Reader reader = makeReader(options, id);
            setReader(reader);
            ConnectionReader* raw = reader.get();
            reader->completion = [this, raw, record, id, completion](std::optional<Json> result, const QString& failure) {
                if (!result) {
                    handleSessionResult(record, failure, [this, completion] { finish(completion); });
                    return;
                }
                raw->exportSession([this, record, id, completion, observation = *result](SessionExportOutcome out) {
                    // An export that failed is passed on as no session. saveSessionOffMain then
                    // returns false, and the attempt ends with the message that the session was
                    // not saved.
                    confirmVerifiedAccount(out.exportable ? out.session : std::nullopt, record, completion, id, observation);
                });
            };
            reader->start(session, std::nullopt);
        });
}

void ExternalConnectionController::confirmVerifiedAccount(const std::optional<Json>& session, const Json& record,
                                                          std::function<void()> completion, const QString& id,
                                                          const Json& observation)
{
    const QString account = stringValue(record, "credential_id");
    // Stored under the credential id it was read from, so the connection keeps its account name
    // and there is nothing to retire afterwards.
    saveSessionOffMain(session, account, [this, account, completion, id, observation](bool saved) {
        if (!saved) {
            // No engine action: the session that would be confirmed is not kept.
            say(texts::replayNotSaved());
            finish(completion);
            return;
        }
        const Json request{{"action", "connect_verified"},
                           {"id", id.toStdString()},
                           {"credential_id", account.toStdString()},
                           {"confirmed_student_account", true},
                           {"observation", observation}};
        sendConnectRequest(request, completion);
    });
}

// Reads a platform once without any session and reports to the engine what was seen. It applies to
// a generic connection that is not automatic and has no credential yet. The refusals and the end
// of the probe all lead to quit.
void ExternalConnectionController::runGenericIdentityProbe(const QString& id, std::function<void()> terminate)
{
    m_services.terminate = std::move(terminate);
    if (!writesEnabled() || m_running || signInUnderway())
        return quit();
    const std::optional<Json> record = registryConnection(loadExternalGradeState(m_runtime), id);
    if (!record || stringValue(*record, "reader_kind") != u"generic" || strictBoolValue(*record, "automatic_connection")
        || !stringValue(*record, "credential_id").isEmpty())
        return quit();
    m_running = true;
    ConnectionReaderOptions options;
    options.connection = *record;
    Reader reader = makeReader(options, id);
    setReader(reader);
    ConnectionReader* raw = reader.get();
    reader->completion = [this, raw, id](std::optional<Json> result, const QString& failure) {
        // Becomes true if at least one diagnostic event asks for an official launch, wherever it
        // stands in the list.
        bool launchRequired = false;
        for (const Json& event : raw->diagnostics())
            launchRequired = launchRequired || stringValue(event, "event") == u"official_launch_required";
        Json request{{"action", "generic_probe_result"},
                     {"id", id.toStdString()},
                     {"reason", failure.toStdString()},
                     {"identity_probe",
                      {{"persistent_profile", raw->persistentProfile()}, {"official_launch_required", launchRequired}}}};
        // A failed read is reported too: the request then carries the reason and the probe details
        // but no observation.
        if (result)
            request["observation"] = *result;
        // Shared ending for both outcomes below. Quit comes last, after the message is out and the
        // reader has been let go.
        const auto end = [this](const QString& message) {
            say(message);
            m_running = false;
            dropReader();
            quit();
        };
        if (!writesEnabled())
            return end(texts::readOnly());
        runEngine(request, [end](bool, const QString& message) { end(message); });
    };
    // Started with neither a session nor an address, so the read does not build on an earlier
    // sign-in handed over by this controller.
    reader->start(std::nullopt, std::nullopt);
}

} // namespace fw::external
