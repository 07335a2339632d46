#pragma once

// The keychain as the broker sees it: one secret item per (service,
// account) pair, found, changed, added and removed by single calls that
// answer with a keychain-style status. The Secret Service implements it for
// the real program; tests use a fake behind the same interface.

#include <cstdint>
#include <string>

namespace fw {

struct SessionItemQuery {
    std::string service;
    std::string account;
};

struct SessionItemLookup {
    std::int32_t status = 0;
    std::string data; // the item's secret when status is 0
};

class SessionItemStore {
public:
    virtual ~SessionItemStore() = default;
    // The first matching item's data. Only an interactive call may unlock a
    // locked keyring or show a prompt; otherwise a locked item answers
    // VaultStatus::kInteractionNotAllowed.
    virtual SessionItemLookup copyMatching(const SessionItemQuery& query, bool interactive) = 0;
    // Replaces the data of every matching item, leaving its label;
    // VaultStatus::kItemNotFound when there is none. Never interactive.
    virtual std::int32_t update(const SessionItemQuery& query, const std::string& data) = 0;
    // Adds an item with the label. Never interactive.
    virtual std::int32_t add(const SessionItemQuery& query, const std::string& data, const std::string& label) = 0;
    // Removes every matching item; VaultStatus::kItemNotFound when there is
    // none. Never interactive.
    virtual std::int32_t remove(const SessionItemQuery& query) = 0;
};

} // namespace fw
