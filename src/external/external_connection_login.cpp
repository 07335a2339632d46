// The sign-in in a login window: the window's session is saved, read back
// and replayed in a second browser; only a replay that reads the page too
// reaches the engine. Every failure returns to the open window.

#include "external_connection_controller.h"

#include "connection_controller_texts.h"
#include "official_launch_receipt.h"
#include "platform_entry_discovery.h"
#include "saved_platform_password.h"

namespace fw::external {
namespace texts = connection_texts;

namespace {

// How long a sign-in keeps the login lock with no window: while the engine
// begins it, and after its window closed until the engine has answered its
// last step. Those answers take a second or two; an engine step that hangs
// must not keep every other connection action away while the program runs.
constexpr std::chrono::seconds kSignInWithoutWindowLimit{60};

} // namespace

struct ExternalConnectionController::Attempt {
    Json given;
    Json box;
    QString credentialID;
    bool fresh = false;
    bool datedGeneric = false;
    // The browser the window shows (the window holds it too) and the hidden
    // one that replays the window's session.
    std::shared_ptr<ConnectionReader> window;
    std::shared_ptr<ConnectionReader> replay;
    std::optional<Json> windowResult;
    // Engine actions of this sign-in still at work. A sign-in the student
    // closed meanwhile reports its cancellation only once they have
    // answered, so the engine hears of it after them.
    int engineRuns = 0;
    bool cancelled = false;
    bool cancelReported = false;
    // Its limit passed before the engine answered: the lock went, and a
    // newer sign-in may be under way when its answers come.
    bool letGo = false;
};

bool ExternalConnectionController::continues(const std::shared_ptr<Attempt>& attempt, QStringList ownAccounts)
{
    if (isCurrent(attempt))
        return true;
    // A sign-in closed by the student, or replaced by a newer one, goes no
    // further: it takes back only what it saved itself, never anything of
    // the sign-in that is current now.
    if (attempt->cancelled)
        ownAccounts.append(attempt->credentialID);
    deleteAccountsQuietly(ownAccounts);
    reportCancelled(attempt);
    return false;
}

void ExternalConnectionController::reportCancelled(const std::shared_ptr<Attempt>& attempt)
{
    if (!attempt->cancelled || attempt->cancelReported || attempt->engineRuns > 0)
        return;
    attempt->cancelReported = true;
    if (!attempt->letGo) {
        handleSessionResult(attempt->box, QStringLiteral("cancelled"), [this, attempt] { endClosedSignIn(attempt); });
        return;
    }
    // The engine still hears of it, but its answer would mislead the
    // student of a newer sign-in: it is said only while none is under way.
    if (!writesEnabled())
        return;
    runEngine(failureRequest(attempt->box, QStringLiteral("cancelled")), [this](bool, const QString& message) {
        if (!signInUnderway())
            say(message);
    });
}

void ExternalConnectionController::limitSignInWithoutWindow()
{
    m_signInLimit = clock().schedule(kSignInWithoutWindowLimit, false, [this] { letSignInGo(); });
}

void ExternalConnectionController::letSignInGo()
{
    // An open window is the student's own time.
    if (m_loginWindow)
        return;
    if (m_closedAttempt) {
        m_closedAttempt->letGo = true;
        m_closedAttempt.reset();
    }
    // A press whose begin is still unanswered is told apart by its
    // credential when the answer comes (showLoginWindow).
    m_actions->letGoOfConnectionLock();
    signInMayHaveEnded();
}

void ExternalConnectionController::endSignInLeftBehind()
{
    if (!writesEnabled() || m_running || signInUnderway())
        return;
    const std::optional<SignInLockRecord> left = m_actions->takeSignInLeftBehind();
    if (!left)
        return;
    auto attempt = std::make_shared<Attempt>();
    attempt->box = Json{{"id", left->id.toStdString()}, {"credential_id", left->credentialID.toStdString()}};
    attempt->given = attempt->box;
    attempt->credentialID = left->credentialID;
    attempt->cancelled = true;
    // Held as a closed sign-in is until the engine has answered, so nothing
    // newer meets the answer.
    m_closedAttempt = attempt;
    limitSignInWithoutWindow();
    deleteAccountsQuietly({left->credentialID});
    reportCancelled(attempt);
}

void ExternalConnectionController::endClosedSignIn(const std::shared_ptr<Attempt>& attempt)
{
    if (m_closedAttempt != attempt)
        return;
    m_closedAttempt.reset();
    releaseConnectionLock();
}

void ExternalConnectionController::runAttemptEngine(const std::shared_ptr<Attempt>& attempt, const Json& request,
                                                    EngineSourceActionCompletion reply)
{
    ++attempt->engineRuns;
    runEngine(request, [attempt, reply = std::move(reply)](bool ok, const QString& message) {
        --attempt->engineRuns;
        reply(ok, message);
    });
}

void ExternalConnectionController::reportAttemptFailure(const std::shared_ptr<Attempt>& attempt, const QString& reason)
{
    ++attempt->engineRuns;
    handleSessionResult(attempt->box, reason, [this, attempt] {
        --attempt->engineRuns;
        if (!isCurrent(attempt))
            reportCancelled(attempt);
    });
}

void ExternalConnectionController::showLoginWindow(bool ok, const QString& message, const Json& box, bool fresh,
                                                   const Json& given, const QString& credentialID, bool datedGeneric)
{
    auto attempt = std::make_shared<Attempt>();
    attempt->given = given;
    attempt->box = box;
    attempt->credentialID = credentialID;
    attempt->fresh = fresh;
    attempt->datedGeneric = datedGeneric;
    if (!m_actions->holdsLockFor(credentialID)) {
        // The press was let go before the engine answered it; the lock may
        // be a newer sign-in's by now. A sign-in the engine began all the
        // same ends at once, with no window and no word about opening one.
        if (ok) {
            attempt->cancelled = true;
            attempt->letGo = true;
            reportCancelled(attempt);
        }
        return;
    }
    say(message);
    if (!ok) {
        releaseConnectionLock();
        return;
    }
    if (m_quitting) {
        // The engine has begun a sign-in no window will show: it ends as
        // one closed at once.
        attempt->cancelled = true;
        m_closedAttempt = attempt;
        limitSignInWithoutWindow();
        reportCancelled(attempt);
        return;
    }

    ConnectionReaderOptions options;
    options.connection = box;
    options.interactive = true;
    options.freshLogin = fresh;
    Reader reader = makeReader(options, stringValue(given, "id"));
    attempt->window = reader;
    m_closingAfterSuccess = false;
    std::weak_ptr<bool> alive = m_alive;
    // The attempt keeps its window's reader; the reader's callbacks hold the
    // attempt only weakly, or the two would keep each other, and the browser
    // with its web processes, alive after the window closed.
    std::weak_ptr<Attempt> weakAttempt = attempt;
    reader->onAuthenticationRequired = [this, alive, weakAttempt] {
        const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
        if (!alive.expired() && isCurrent(attempt))
            reportAttemptFailure(attempt, QStringLiteral("authentication_required"));
    };
    m_attempt = attempt;
    if (!m_services.surfaces.showLoginWindow) {
        // Nowhere to sign in: the attempt ends as a closed window would.
        windowWillClose();
        return;
    }
    // Only this sign-in's window closing ends this sign-in.
    m_loginWindow = m_services.surfaces.showLoginWindow(reader, [this, alive, weakAttempt] {
        if (!alive.expired() && isCurrent(weakAttempt.lock()))
            windowWillClose();
    });
    if (!m_loginWindow) {
        windowWillClose();
        return;
    }
    // The window is open: how long the student takes is theirs.
    m_signInLimit.reset();
    // Each finish of the window's browser starts its own export; refusals
    // and a return to the official entry let it finish again.
    std::weak_ptr<ConnectionReader> weakReader = reader;
    reader->completion = [this, alive, weakReader, weakAttempt](std::optional<Json> result, const QString&) {
        const std::shared_ptr<ConnectionReader> browser = weakReader.lock();
        const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
        if (alive.expired() || !browser || !attempt || !result)
            return;
        attempt->windowResult = *result;
        browser->exportSession([this, alive, attempt, observation = *result](SessionExportOutcome out) {
            // A window closed meanwhile ended its attempt: nothing is saved.
            if (!alive.expired() && isCurrent(attempt))
                handleLoginSession(out.exportable ? out.session : std::nullopt, attempt, observation);
        });
    };

    // Replacing a sign-in retires its launch session before the new browser
    // may keep one of its own.
    const bool retiring = !fresh
        && (!stringValue(given, "credential_id").isEmpty()
            || !stringArrayValue(given, "retired_credential_ids").value_or(QStringList()).isEmpty());
    if (!datedGeneric && !retiring) {
        reader->start(std::nullopt, std::nullopt);
        return;
    }
    offMain<std::optional<Json>>(
        [box, given, datedGeneric, retiring, runtime = m_runtime, remove = m_services.deleteVaultItem]() -> std::optional<Json> {
            if (retiring) {
                if (const std::optional<QString> launch = officialLaunchReceiptKey(given)) {
                    try {
                        remove(*launch);
                    } catch (...) {
                    }
                }
            }
            if (!datedGeneric)
                return std::nullopt;
            return genericEntrySeed(box, runtime);
        },
        [this, weakAttempt, weakReader](std::optional<Json> seed) {
            const std::shared_ptr<ConnectionReader> browser = weakReader.lock();
            // A sign-in closed or replaced meanwhile gets no start, even
            // where a newer window took the closed one's place in memory.
            if (!browser || !m_loginWindow || !isCurrent(weakAttempt.lock()))
                return;
            browser->start(seed, std::nullopt);
        });
}

void ExternalConnectionController::handleLoginSession(const std::optional<Json>& session,
                                                      const std::shared_ptr<Attempt>& attempt, const Json&)
{
    ConnectionReader& window = *attempt->window;
    if (!session) {
        window.recordDiagnostic(QStringLiteral("session_not_exportable"));
        window.setMessage(texts::notExportable());
        window.setChecking(false);
        window.clearFinished();
        return;
    }
    offMain<std::optional<Json>>(
        [save = m_services.saveVaultItem, read = m_services.readVaultItem, value = *session,
         account = attempt->credentialID]() -> std::optional<Json> {
            try {
                save(value, account);
                return read(account, false);
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, attempt](std::optional<Json> stored) {
            if (!continues(attempt))
                return;
            ConnectionReader& window = *attempt->window;
            if (!stored) {
                window.recordDiagnostic(QStringLiteral("keychain_save_failed"));
                window.setMessage(texts::keychainSaveFailed());
                say(texts::keychainSaveFailed());
                window.clearFinished();
                window.setChecking(false);
                return;
            }
            window.recordDiagnostic(QStringLiteral("keychain_saved"));
            ConnectionReaderOptions options;
            options.connection = attempt->box;
            options.freshLogin = attempt->fresh;
            Reader replay = makeReader(options, stringValue(attempt->given, "id"));
            releaseLater(attempt->replay);
            attempt->replay = replay;
            ConnectionReader* raw = replay.get();
            std::weak_ptr<bool> alive = m_alive;
            // The replay's callbacks hold its attempt only weakly: the attempt holds the replay.
            std::weak_ptr<Attempt> weakAttempt = attempt;
            replay->completion = [this, alive, weakAttempt, raw](std::optional<Json> result, const QString& failure) {
                const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
                if (!alive.expired() && isCurrent(attempt))
                    handleReplayOutcome(attempt, raw, result, failure);
            };
            replay->start(stored, std::nullopt);
        });
}

void ExternalConnectionController::handleReplayOutcome(const std::shared_ptr<Attempt>& attempt,
                                                       ConnectionReader* replay, const std::optional<Json>& result,
                                                       const QString& failure)
{
    if (result) {
        replay->exportSession([this, alive = std::weak_ptr<bool>(m_alive), attempt,
                               replayResult = *result](SessionExportOutcome out) {
            if (alive.expired() || !isCurrent(attempt))
                return;
            handleReplaySession(out.exportable ? out.session : std::nullopt, attempt, replayResult);
        });
        return;
    }
    ConnectionReader& window = *attempt->window;
    window.recordDiagnostic(QStringLiteral("session_replay_failed"));
    window.setMessage(failure == u"authentication_required" ? texts::replayNeedsSignIn() : texts::replayNotVerified());
    dropReplay(attempt);
    window.clearFinished();
    window.setChecking(false);
    const bool generic = stringValue(attempt->given, "reader_kind") == u"generic";
    if (!generic)
        deleteAccountsQuietly({attempt->credentialID});
    if (attempt->datedGeneric) {
        reportAttemptFailure(attempt, failure);
        return;
    }
    if (!generic || !attempt->windowResult)
        return;
    if (!writesEnabled()) {
        say(texts::readOnly());
        window.setMessage(texts::readOnly());
        return;
    }
    const Json request{{"action", "generic_snapshot_result"},
                       {"id", stdStringValue(attempt->given, "id")},
                       {"credential_id", attempt->credentialID.toStdString()},
                       {"observation", *attempt->windowResult},
                       {"confirmed_student_account", true},
                       {"retain_pending_session", true}};
    runAttemptEngine(attempt, request, [this, attempt](bool ok, const QString& message) {
        if (!continues(attempt))
            return;
        say(message);
        attempt->window->setMessage(message);
        if (ok)
            closeAfterSuccess(attempt);
    });
}

void ExternalConnectionController::handleReplaySession(const std::optional<Json>& session,
                                                       const std::shared_ptr<Attempt>& attempt,
                                                       const Json& replayResult)
{
    ConnectionReader& window = *attempt->window;
    if (!session) {
        window.recordDiagnostic(QStringLiteral("session_not_exportable"));
        window.setMessage(texts::replayNotKept());
        dropReplay(attempt);
        window.clearFinished();
        return;
    }
    saveSessionOffMain(session, attempt->credentialID, [this, attempt, replayResult](bool saved) {
        if (!continues(attempt))
            return;
        ConnectionReader& window = *attempt->window;
        if (!saved) {
            window.setMessage(texts::replayNotSaved());
            backToWindow(attempt);
            return;
        }
        if (!writesEnabled()) {
            say(texts::readOnly());
            window.setMessage(texts::readOnly());
            backToWindow(attempt);
            return;
        }
        const bool dated = attempt->datedGeneric;
        const Json request{{"action", dated ? "connect_generic_public" : "connect_verified"},
                           {"id", stdStringValue(attempt->given, "id")},
                           {"credential_id", attempt->credentialID.toStdString()},
                           {"observation", replayResult},
                           {"confirmed_student_account", !dated},
                           {"confirmed_read_only_source", dated}};
        runAttemptEngine(attempt, request, [this, attempt](bool ok, const QString& message) {
            // A closed sign-in that the engine connected all the same is
            // undone by its cancellation, which the engine hears next.
            if (!continues(attempt))
                return;
            say(message);
            attempt->window->setMessage(message);
            if (!ok) {
                backToWindow(attempt);
                return;
            }
            attempt->window->recordDiagnostic(QStringLiteral("connection_verified"));
            rememberLoginIfConsented(attempt);
        });
    });
}

void ExternalConnectionController::dropReplay(const std::shared_ptr<Attempt>& attempt)
{
    releaseLater(attempt->replay);
}

void ExternalConnectionController::backToWindow(const std::shared_ptr<Attempt>& attempt)
{
    dropReplay(attempt);
    attempt->window->clearFinished();
    attempt->window->setChecking(false);
}

void ExternalConnectionController::rememberLoginIfConsented(const std::shared_ptr<Attempt>& attempt)
{
    const Json record = attempt->box;
    const std::optional<Json> pending = attempt->window->takePendingPassword();
    if (!pending || !hasPasswordConsent(*pending, record)) {
        finishConnection(attempt);
        return;
    }
    const QString account = QStringLiteral("password.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    offMain<bool>(
        [save = m_services.saveVaultItem, read = m_services.readVaultItem, remove = m_services.deleteVaultItem,
         value = *pending, account, record] {
            bool kept = false;
            try {
                save(value, account);
                kept = hasPasswordConsent(read(account, false), record);
            } catch (...) {
                kept = false;
            }
            if (!kept) {
                try {
                    remove(account);
                } catch (...) {
                }
            }
            return kept;
        },
        [this, attempt, account, record, password = *pending](bool kept) {
            if (!continues(attempt, {account}))
                return;
            if (!kept) {
                say(texts::passwordNotRemembered());
                finishConnection(attempt);
                return;
            }
            const Json request{{"action", "save_login_metadata"},
                               {"id", stdStringValue(record, "id")},
                               {"credential_id", stdStringValue(record, "credential_id")},
                               {"password_credential_id", account.toStdString()},
                               {"explicit_consent", true},
                               {"login_origin", stdStringValue(password, "login_origin")},
                               {"login_url", stdStringValue(password, "login_url")},
                               {"action_url", stdStringValue(password, "action_url")}};
            const auto handleSaveLoginReply = [this, attempt, account, record](bool ok, const QString& message) {
                if (!continues(attempt, {account}))
                    return;
                say(message);
                // Exactly one password item is left: the older one once the
                // engine names the new one, else the new one goes.
                const QString obsolete = ok ? stringValue(record, "password_credential_id") : account;
                offMain<bool>(
                    [remove = m_services.deleteVaultItem, obsolete] {
                        try {
                            if (!obsolete.isEmpty())
                                remove(obsolete);
                        } catch (...) {
                        }
                        return true;
                    },
                    [this, attempt, account](bool) {
                        if (continues(attempt, {account}))
                            finishConnection(attempt);
                    });
            };
            if (!writesEnabled()) {
                handleSaveLoginReply(false, texts::readOnly());
                return;
            }
            runAttemptEngine(attempt, request, handleSaveLoginReply);
        });
}

void ExternalConnectionController::closeAfterSuccess(const std::shared_ptr<Attempt>& attempt)
{
    if (!isCurrent(attempt))
        return;
    m_closingAfterSuccess = true;
    if (m_loginWindow)
        m_loginWindow->close();
    windowClosed(attempt);
}

void ExternalConnectionController::finishConnection(const std::shared_ptr<Attempt>& attempt)
{
    if (m_services.ensureExternalGradesAgent)
        m_services.ensureExternalGradesAgent();
    closeAfterSuccess(attempt);
    if (attempt->fresh)
        return;
    QStringList retired = stringArrayValue(attempt->given, "retired_credential_ids").value_or(QStringList());
    retired.append(stringValue(attempt->given, "credential_id"));
    retired.removeAll(attempt->credentialID);
    deleteAccountsQuietly(retired);
}

void ExternalConnectionController::windowWillClose()
{
    // Whatever else the controller is reading, the closing window's own
    // sign-in is the one cancelled.
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (attempt) {
        attempt->window->takePendingPassword();
        if (!m_closingAfterSuccess) {
            attempt->window->stopLoading();
            if (attempt->replay)
                attempt->replay->stopLoading();
            attempt->cancelled = true;
            deleteAccountsQuietly({stringValue(attempt->box, "credential_id")});
        }
    }
    windowClosed(attempt);
    // Sent now when the engine has nothing of this sign-in at work, else
    // once the running step has answered.
    if (attempt && attempt->cancelled)
        reportCancelled(attempt);
}

void ExternalConnectionController::windowClosed(const std::shared_ptr<Attempt>& attempt)
{
    // A sign-in that has ended already closes nothing of a newer one.
    if (!isCurrent(attempt))
        return;
    // The window may be the one whose close handler is running; it holds
    // its browser, which therefore goes after it, on a later turn.
    if (m_loginWindow)
        runOnMainThread([old = std::shared_ptr<ConnectionLoginWindow>(std::move(m_loginWindow))] {});
    dropReplay(attempt);
    m_attempt.reset();
    // A cancelled sign-in holds the lock until the engine has answered its
    // running step and its cancellation: a newer sign-in, check or
    // disconnect started meanwhile would meet those late answers.
    if (attempt->cancelled) {
        m_closedAttempt = attempt;
        limitSignInWithoutWindow();
        return;
    }
    releaseConnectionLock();
}

} // namespace fw::external
