#pragma once

// The five actions the external platform buttons start: connect,
// disconnect, forget a saved sign-in, prepare a generic platform and start
// a fresh connection that keeps history. Each checks the write gate (twice
// where it runs the engine: the configuration may change while an alert is
// open), refuses while a check runs or a login window is open, asks where
// the step cannot be undone, takes the lock file where two processes must
// not overlap, and hands one JSON request to the engine. The engine alone
// edits external_grade_state.json; results reach the student as a message
// and a reload through the controller's continuations.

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
    std::function<bool()> checkRunning;
    // The controller's message callback (the store's message line and a reload).
    std::function<void(const QString& message)> message;
    // A modal alert; true only for the first (confirming) button.
    std::function<bool(const QString& message, const QString& informative, const QString& confirm,
                       const QString& cancel)>
        confirm;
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
    void releaseConnectionLock();

    static QString loginLockPath(const QString& project);
    static QString checkLockPath(const QString& project);

private:
    bool writable() const;
    bool busy() const;
    void say(const QString& message) const;

    PlatformActionHost m_host;
    int m_connectionFD = -1;
    // Engine replies that arrive after the actions are gone are ignored.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A copy without "password_credential_id", "saved_login" and "resume_pending".
Json removingSavedLoginKeys(const Json& record);

// The records whose values under every key equal the record's (a missing
// text counts as the empty text).
JsonList rowsMatchingOnKeys(const JsonList& rows, const Json& record, const std::vector<std::string_view>& keys);

} // namespace fw
