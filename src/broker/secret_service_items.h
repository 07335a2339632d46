#pragma once

// Session items in the Secret Service (GNOME Keyring, KWallet, KeePassXC)
// through libsecret: one schema whose attributes are the service and the
// account. The bus is reached on the first call, not before.
//
// Only an interactive call may unlock a keyring (the service then shows its
// own prompt); every other call leaves a locked item alone and answers
// VaultStatus::kInteractionNotAllowed. Nothing here ever falls back to a
// file.

#include "session_item_store.h"

#include <memory>

namespace fw {

class SecretServiceItemStore final : public SessionItemStore {
public:
    SecretServiceItemStore();
    ~SecretServiceItemStore() override;
    SecretServiceItemStore(const SecretServiceItemStore&) = delete;
    SecretServiceItemStore& operator=(const SecretServiceItemStore&) = delete;

    SessionItemLookup copyMatching(const SessionItemQuery& query, bool interactive) override;
    std::int32_t update(const SessionItemQuery& query, const std::string& data) override;
    std::int32_t add(const SessionItemQuery& query, const std::string& data, const std::string& label) override;
    std::int32_t remove(const SessionItemQuery& query) override;

private:
    struct Connection;
    // Opens the session with the service once; false when it is unreachable.
    bool ensureConnected();
    std::unique_ptr<Connection> m_connection;
};

} // namespace fw
