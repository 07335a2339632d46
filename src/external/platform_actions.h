#pragma once

// The five actions the external platform buttons start: connect,
// disconnect, forget a saved sign-in, prepare a generic platform and start
// a fresh connection that keeps history. Each checks the write gate (twice
// where it runs the engine: the configuration may change while an alert is
// open), refuses while a check runs or a sign-in is starting or open, asks where
// the step cannot be undone, takes the lock file where two processes must
// not overlap, and hands one JSON request to the engine. The engine alone
// edits external_grade_state.json; results reach the student as a message
// and a reload through the controller's continuations.

#include "sign_in_lock_record.h"

#include "core/json_document.h"
#include "core/store/store_services.h"

#include <QString>
#include <functional>
#include <memory>

namespace fw {

// What the actions need of the connection controller. Every member may be
// left empty; an empty continuation does nothing.
struct PlatformActionHost {
    ExternalRuntime runtime;
    // Re-reads the project configuration at every call.
    std::function<bool()> writesEnabled;
    std::function<bool()> loginWindowOpen;
    // A sign-in whose window the student closed, still waiting for the
    // engine's answers; the login lock stays held until they came.
    std::function<bool()> signInEnding;
    std::function<bool()> checkRunning;
    // A press took the login lock and is about to ask the engine to begin
    // the sign-in.
    std::function<void()> signInStarted;
    // The controller's message callback (the store's message line and a reload).
    std::function<void(const QString& message)> message;
    // A modal alert; the answer is true only for the first (confirming)
    // button, and may come later (the window's alert) or never.
    ConfirmationPresenter confirm;
    // Runs the engine with the request; the completion gets the success flag
    // and the message (trimmed output, or the fixed success/failure text).
    std::function<void(const Json& request, std::function<void(bool ok, const QString& message)>)> runEngineSourceAction;
    // The reply of begin_connection: shows the message and opens the login
    // window, or releases the connection lock on failure.
    std::function<void(bool ok, const QString& message, const Json& attempt, bool fresh, const Json& pressed,
                       const QString& credentialID, bool datedRequirement)>
        showLoginWindow;
    std::function<void(bool ok, const QString& message, const Json& record, const JsonList& affected)>
        finishPrepareDisconnect;
    // release unlocks and closes the check lock.
    std::function<void(bool ok, const QString& message, std::function<void()> release, const Json& record,
                       const Json& request)>
        handlePrepareForgetLogin;
    std::function<Json()> loadExternalGradeState;
    std::function<bool(const Json& connection)> needsReauthentication;
    std::function<void(const QString& id)> startUserBackgroundCheck;
    std::function<void(const QString& id)> resumePendingConnection;
    std::function<void(const QString& id)> prepareGenericConnection;
    // A new credential identifier (upper-case UUID text).
    std::function<QString()> newCredentialID;
};

class PlatformActions {
public:
    explicit PlatformActions(PlatformActionHost host);
    ~PlatformActions();
    PlatformActions(const PlatformActions&) = delete;
    PlatformActions& operator=(const PlatformActions&) = delete;

    void openExternalConnection(const Json& record, bool fresh);
    void disconnectExternalPlatform(const Json& record);
    void forgetSavedLogin(const Json& record);
    void prepareGenericPlatform(const QString& id);
    void startFreshExternalConnection(const Json& record);

    // The held external-login lock, -1 when none; the controller releases it
    // when the login attempt ends.
    int connectionFD() const { return m_connectionFD; }
    // Whether the lock is held for the sign-in of this credential: a press
    // whose lock was let go meanwhile is told apart by it.
    bool holdsLockFor(const QString& credentialID) const
    {
        return m_connectionFD >= 0 && m_lockCredential == credentialID;
    }
    // The sign-in has ended: its record goes with the lock.
    void releaseConnectionLock();
    // The lock goes, but the sign-in has not ended (the engine has not
    // answered it): its record stays for the next start.
    void letGoOfConnectionLock();
    // A sign-in that an earlier run left without an end, when no process
    // holds the login lock: the lock is then held for it, as for a closed
    // sign-in. Nothing for a record that is damaged, names no connection of
    // the registry, or names an account the registry uses otherwise (a
    // saved password, a retired session, another connection's session).
    std::optional<SignInLockRecord> takeSignInLeftBehind();

    static QString loginLockPath(const QString& project);
    static QString checkLockPath(const QString& project);

private:
    using Reply = std::function<void(bool ok, const QString& message)>;

    bool writable() const;
    bool checkOrWindow() const;
    // The login lock is held from the press on "连接" until the sign-in has
    // ended: while the engine begins it (no window yet), while its window is
    // open, and after a close until the engine has answered.
    bool signInHoldsLock() const { return m_connectionFD >= 0; }
    bool signInEnding() const { return m_host.signInEnding && m_host.signInEnding(); }
    // A check runs, or a sign-in is starting, open or ending.
    bool busy() const;
    void say(const QString& message) const;
    // The modal question; `then` runs only after the confirming answer and
    // only while these actions exist.
    void ask(ConfirmationAlert alert, std::function<void()> then);
    // The write gate read again just before the engine runs (an alert or a
    // lock came between it and the entry check): a refusal lets go of what
    // the caller holds and says so; otherwise the request runs.
    void submit(const Json& request, const std::function<void()>& release, Reply reply);
    // One engine run whose reply is dropped when it arrives after the
    // actions are gone (the reply needs them).
    void run(const Json& request, Reply reply);

    PlatformActionHost m_host;
    int m_connectionFD = -1;
    QString m_lockCredential;
    // Engine replies that arrive after the actions are gone are ignored.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Whether a generic reader's connection needs the student to sign in again:
// its state asks for it, or it is unavailable or lacks course access because
// of a sign-in failure. False for every other reader.
bool genericNeedsReauthentication(const Json& record);

// A copy without "password_credential_id", "saved_login" and "resume_pending".
Json removingSavedLoginKeys(const Json& record);

// The records whose values under every key equal the record's (a missing
// text counts as the empty text).
JsonList rowsMatchingOnKeys(const JsonList& rows, const Json& record, const std::vector<std::string_view>& keys);

} // namespace fw
