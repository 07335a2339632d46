#pragma once

// The one object of a process that runs connection work against external
// course platforms: the platform buttons' actions, the sign-in in a login
// window (saved, read back and replayed in a second browser before the
// engine hears of it), prepared generic connections, resumed sessions,
// background checks of connected platforms, and disconnecting. Every
// change goes to the engine as an external source action; every message
// goes to onChange on the main thread.
//
// Exclusion: inside the process the running flag and the open login window
// keep operations apart; across processes external-login.lock and
// external-check.lock under cache/ do.
//
// Seams: browsers and the login window come from ConnectionSurfaces, the
// keychain and the engine from ConnectionControllerServices, time from the
// clock. Every member may be left empty for its real default, except the
// surfaces, whose absence makes every browser read end with "unavailable".

#include "connection_reader.h"
#include "engine_source_action.h"
#include "platform_actions.h"

#include "core/store/external_worker_operations.h"
#include "core/store/store_services.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace fw {

struct ConnectionControllerServices {
    std::function<void(const ExternalRuntime&, const Json& request, EngineSourceActionCompletion)> runEngine;
    // The credential broker; each blocks, throws on failure and is called on
    // the global queue.
    std::function<Json(const QString& account, bool allowInteraction)> readVaultItem;
    std::function<void(const Json& value, const QString& account)> saveVaultItem;
    std::function<void(const QString& account)> deleteVaultItem;
    ConnectionSurfaces surfaces;
    Clock* clock = nullptr;
    // Installs or refreshes the background grades agent; nothing when empty.
    std::function<void()> ensureExternalGradesAgent;
    // Records one finished check run (usage record, telemetry, the last
    // sync's coverage) and calls done on the main thread once the usage
    // queue has taken it.
    std::function<void(const QString& operation, bool succeeded, const QDateTime& at, std::function<void()> done)>
        recordCheckUsage;
    // A new credential id: upper-case UUID text.
    std::function<QString()> newCredentialID;
    // Ends the process (the worker modes); nothing when empty.
    std::function<void()> terminate;
};

// Whether a registry record takes part in a check run: automatic, in a
// checkable state, with a saved session, and due (no id) or on the same
// platform account as the named connection.
bool isConnectionDueForCheck(const Json& record, const std::optional<QString>& id, const Json& registry,
                             const QDateTime& now);

namespace external {

class ExternalConnectionController final : public fw::ExternalConnectionController,
                                           public fw::ExternalWorkerOperations {
public:
    explicit ExternalConnectionController(ExternalRuntime runtime, ConnectionControllerServices services = {});
    ~ExternalConnectionController() override;
    ExternalConnectionController(const ExternalConnectionController&) = delete;
    ExternalConnectionController& operator=(const ExternalConnectionController&) = delete;

    // Core's interface.
    void scheduleBackgroundCheckTimer() override;
    void startBackgroundCheck(const std::optional<QString>& connection, bool userRequested,
                              std::function<void()> completion) override;
    bool opensLoginWindows() const override { return true; }
    void openExternalConnection(const Json& connection, bool fresh) override;
    void disconnectExternalPlatform(const Json& connection) override;
    void forgetSavedLogin(const Json& connection) override;
    void prepareGenericPlatform(const QString& id) override;
    void startFreshExternalConnection(const Json& connection) override;

    // Attempts without a window.
    void prepareGenericConnection(const QString& id, std::function<void()> completion);
    void resumePendingConnection(const QString& id);
    // The worker's forms: each refusal and each ending calls terminate,
    // which ends the process.
    void prepareGenericConnectionForWorker(const QString& id, std::function<void()> terminate) override;
    void resumePendingConnectionOrQuit(const QString& id, std::function<void()> terminate) override;
    void runGenericIdentityProbe(const QString& id, std::function<void()> terminate) override;

    // Reports a failed attempt or check to the engine.
    void handleSessionResult(const Json& record, const QString& failure, std::function<void()> completion);

    // State, for the owner and tests.
    const ExternalRuntime& runtime() const { return m_runtime; }
    bool running() const { return m_running; }
    bool loginWindowOpen() const { return m_loginWindow != nullptr; }
    int checkLockFD() const { return m_lockFD; }
    int connectionLockFD() const { return m_actions->connectionFD(); }
    ConnectionReader* reader() const { return m_reader.get(); }
    // From the press that asks the engine to begin a sign-in until the
    // engine has answered the last step of it (for a window the student
    // closed, its "cancelled"); no check or other connection work starts
    // meanwhile.
    bool signInUnderway() const;
    void releaseConnectionLock();

    // Ends a sign-in the process is leaving behind as a closed window ends
    // it, and returns once the engine has answered (or the wait limit
    // passed). What the limit cuts short the next start ends.
    void cancelSignInForQuit() override;
    void endSignInLeftBehind() override;

private:
    using Reader = std::shared_ptr<ConnectionReader>;
    struct Attempt;
    struct CheckRun;

    void say(const QString& message) const;
    static Json failureRequest(const Json& record, const QString& failure);
    bool writesEnabled() const;
    void runEngine(const Json& request, EngineSourceActionCompletion completion);
    // Runs work on the global queue and then, while the controller exists,
    // its continuation on the main thread.
    template <typename Result>
    void offMain(std::function<Result()> work, std::function<void(Result)> then);
    // Keeps a session in the keyring off the main thread; `then` learns
    // whether it is kept. No session to keep counts as not kept.
    void saveSessionOffMain(std::optional<Json> session, const QString& account, std::function<void(bool)> then);
    // Sends a request that connects under a session just kept and ends the
    // attempt; once the engine accepts, the grades agent is ensured and
    // `accepted` runs before `completion`.
    void sendConnectRequest(const Json& request, std::function<void()> completion,
                            std::function<void()> accepted = {});
    void deleteAccountsQuietly(QStringList accounts);
    Reader makeReader(const ConnectionReaderOptions& options, const QString& diagnosticsID);
    // A reader may be the one whose callback is running: it goes after that
    // callback has returned.
    static void releaseLater(Reader& reader);
    // The reader of an attempt without a window. A check keeps its own in
    // its run and a sign-in in its attempt, so neither can drop another's.
    void setReader(Reader reader);
    void dropReader() { setReader(nullptr); }
    void setCheckReader(const std::shared_ptr<CheckRun>& run, Reader reader);
    void dropCheckReader(const std::shared_ptr<CheckRun>& run);
    void forgetRunningCheck();
    void finish(const std::function<void()>& completion);
    void quit();

    // Attempts.
    void prepareGeneric(const QString& id, std::function<void()> completion, bool worker);
    void startBackgroundRead(const Json& record, const Json& session, bool replayed, std::function<void()> completion);
    void handleBackgroundSession(const std::optional<Json>& session, const Json& record,
                                 std::function<void()> completion, bool replayed, const Json& observation);
    void resumePending(const QString& id, bool worker);
    void resumeWithSavedSession(const Json& record, const QString& id, std::function<void()> completion);
    void confirmVerifiedAccount(const std::optional<Json>& session, const Json& record,
                                std::function<void()> completion, const QString& id, const Json& observation);

    // The login window.
    void showLoginWindow(bool ok, const QString& message, const Json& attempt, bool fresh, const Json& given,
                         const QString& credentialID, bool datedGeneric);
    void handleLoginSession(const std::optional<Json>& session, const std::shared_ptr<Attempt>& attempt,
                            const Json& result);
    void handleReplayOutcome(const std::shared_ptr<Attempt>& attempt, ConnectionReader* replay,
                             const std::optional<Json>& result, const QString& failure);
    void handleReplaySession(const std::optional<Json>& session, const std::shared_ptr<Attempt>& attempt,
                             const Json& replayResult);
    void backToWindow(const std::shared_ptr<Attempt>& attempt);
    void dropReplay(const std::shared_ptr<Attempt>& attempt);
    bool isCurrent(const std::shared_ptr<Attempt>& attempt) const { return attempt && attempt == m_attempt; }
    // Whether a continuation of the sign-in may go on: only while it is the
    // current one. Otherwise it removes its own keyring items (ownAccounts,
    // and its session when the student cancelled it) and reports the
    // cancellation once the engine has answered everything it was sent.
    bool continues(const std::shared_ptr<Attempt>& attempt, QStringList ownAccounts = {});
    void reportCancelled(const std::shared_ptr<Attempt>& attempt);
    // A sign-in holds the login lock without a window (the engine begins
    // it, or it was closed and the engine has not answered yet) for at most
    // a limit; then the lock goes, and what the engine answers later is the
    // let-go sign-in's alone.
    void limitSignInWithoutWindow();
    void letSignInGo();
    void signInMayHaveEnded();
    Clock& clock() const { return m_services.clock ? *m_services.clock : Clock::current(); }
    // The engine has answered a closed sign-in's cancellation: the sign-in
    // is over and its lock goes.
    void endClosedSignIn(const std::shared_ptr<Attempt>& attempt);
    // An engine action of the sign-in; the reply still comes when the
    // sign-in has ended meanwhile, so that it can clean up.
    void runAttemptEngine(const std::shared_ptr<Attempt>& attempt, const Json& request,
                          EngineSourceActionCompletion reply);
    // A failure of the sign-in that leaves its window open, counted as one
    // of its engine actions.
    void reportAttemptFailure(const std::shared_ptr<Attempt>& attempt, const QString& reason);
    // Both act only for the current sign-in.
    void closeAfterSuccess(const std::shared_ptr<Attempt>& attempt);
    void windowClosed(const std::shared_ptr<Attempt>& attempt);
    void rememberLoginIfConsented(const std::shared_ptr<Attempt>& attempt);
    void finishConnection(const std::shared_ptr<Attempt>& attempt);
    void windowWillClose();

    // Checks and disconnect.
    void checkNextGroup(const std::shared_ptr<CheckRun>& run, JsonList remaining);
    void checkGroup(const std::shared_ptr<CheckRun>& run, const Json& first, JsonList group,
                    std::function<void()> continuation);
    void checkConnections(const std::shared_ptr<CheckRun>& run, JsonList records, const QString& store,
                          std::optional<Json> session, bool firstOfGroup, int attempt,
                          std::function<void()> continuation);
    void recordCheckResult(const std::shared_ptr<CheckRun>& run, const std::optional<Json>& session,
                           const Json& record, const Json& result, int attempt, std::function<void()> next,
                           bool firstOfGroup, const QString& store, JsonList records,
                           std::function<void()> continuation);
    void readGradescopeCourseIndex(const std::shared_ptr<CheckRun>& run, const Json& record, const QString& store,
                                   JsonList remaining, std::function<void()> continuation);
    void endCheckRun(const std::shared_ptr<CheckRun>& run);
    void releaseCheckLock();
    void finishPrepareDisconnect(bool ok, const QString& message, const Json& record, const JsonList& affected);
    void disconnectPlatform(const Json& record);
    void handlePrepareForgetLogin(bool ok, const QString& message, std::function<void()> release, const Json& record,
                                  Json request);

    ExternalRuntime m_runtime;
    ConnectionControllerServices m_services;
    std::unique_ptr<PlatformActions> m_actions;
    std::unique_ptr<ConnectionLoginWindow> m_loginWindow;
    Reader m_reader;
    bool m_running = false;
    bool m_closingAfterSuccess = false;
    std::optional<QUuid> m_usageOperation;
    bool m_usageOperationFailed = false;
    bool m_userRequestedCheck = false;
    bool m_explicitRecovery = false;
    std::unique_ptr<ClockTimer> m_timer;
    int m_lockFD = -1;
    int m_nextStore = 0;
    // The sign-in whose window is open.
    std::shared_ptr<Attempt> m_attempt;
    // The sign-in whose window the student closed, until the engine has
    // answered its running step and its cancellation.
    std::shared_ptr<Attempt> m_closedAttempt;
    // Runs while a sign-in holds the login lock without a window.
    std::unique_ptr<ClockTimer> m_signInLimit;
    // The process is quitting: no window opens, no message is shown, and
    // the end of the sign-in ends the quit's wait.
    bool m_quitting = false;
    std::function<void()> m_signInEnded;
    // The running check, whose reader goes with the controller.
    std::weak_ptr<CheckRun> m_checkRun;
    // Work that comes back after the controller is gone is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace external
} // namespace fw

namespace fw::external {

template <typename Result>
void ExternalConnectionController::offMain(std::function<Result()> work, std::function<void(Result)> then)
{
    std::weak_ptr<bool> alive = m_alive;
    runOnGlobalQueue([work = std::move(work), then = std::move(then), alive]() mutable {
        Result result = work();
        runOnMainThread([then = std::move(then), alive, result = std::move(result)]() mutable {
            if (!alive.expired())
                then(std::move(result));
        });
    });
}

} // namespace fw::external
