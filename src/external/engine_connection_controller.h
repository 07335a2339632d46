#pragma once

// The connection controller of the desktop program as far as it goes
// without the embedded platform browser: the platform buttons' actions
// (PlatformActions) run the engine and ask through the window's alert;
// disconnecting retires the connection's saved sessions through the
// credential broker before the engine is told, and forgetting a saved
// sign-in deletes the password before the engine forgets its metadata.
//
// What needs a login window or a hidden browser cannot act here: no login
// window opens (opensLoginWindows() is false, so the window offers no
// connect buttons), and background checks, resumptions and generic
// connections end at once.

#include "engine_source_action.h"
#include "platform_actions.h"

#include "core/store/store_services.h"

#include <functional>
#include <memory>

namespace fw {

struct EngineConnectionServices {
    // Runs one engine source action; runEngineSourceAction when empty.
    std::function<void(const ExternalRuntime&, const Json& request, EngineSourceActionCompletion)> runEngine;
    // Deletes a keychain account through the credential broker; throws on
    // failure. Called on a worker thread. ExternalSessionVault's when empty.
    std::function<void(const QString& account)> deleteVaultItem;
};

class EngineConnectionController final : public ExternalConnectionController {
public:
    explicit EngineConnectionController(ExternalRuntime runtime, EngineConnectionServices services = {});
    ~EngineConnectionController() override;

    void scheduleBackgroundCheckTimer() override {}
    void startBackgroundCheck(const std::optional<QString>& connection, bool userRequested,
                              std::function<void()> completion) override;

    bool opensLoginWindows() const override { return false; }
    void openExternalConnection(const Json& connection, bool fresh) override;
    void disconnectExternalPlatform(const Json& connection) override;
    void forgetSavedLogin(const Json& connection) override;
    void prepareGenericPlatform(const QString& id) override;
    void startFreshExternalConnection(const Json& connection) override;

private:
    void say(const QString& message) const;
    void runEngine(const Json& request, EngineSourceActionCompletion completion) const;
    void finishPrepareDisconnect(bool ok, const QString& message, const Json& record, const JsonList& affected);
    void disconnectPlatform(const Json& record);
    void handlePrepareForgetLogin(bool ok, const QString& message, std::function<void()> release, const Json& record,
                                  Json request);

    ExternalRuntime m_runtime;
    EngineConnectionServices m_services;
    std::unique_ptr<PlatformActions> m_actions;
    // Replies that arrive after the controller is gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fw
