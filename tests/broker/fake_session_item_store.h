/*
 * Lets the broker's operations run without a real keychain. The four overrides work on one shared
 * map, which tests also fill and inspect directly, and they report 0 for success, -25300 for a
 * missing item and -25308 for a locked store. Each call is counted before it can fail, so a count
 * of zero proves that the store was not reached.
 */
#pragma once

#include "broker/keychain_session_items.h"
#include "broker/session_item_store.h"

#include <map>
#include <optional>
#include <utility>

namespace fw::test {

// An in-memory keychain: items by (service, account) with their labels, a
// lock, and statuses a test can force on the next call of each kind.
class FakeSessionItemStore final : public SessionItemStore {
public:
    struct Item {
        std::string data;
        std::string label;
    };
    using Key = std::pair<std::string, std::string>;

    std::map<Key, Item> items;
    bool locked = false;
    // A forced status is cleared as it is used, so it affects one call, and it is returned before
    // the lock or the map is consulted.
    std::optional<std::int32_t> failNextAdd;
    std::optional<std::int32_t> failNextRemove;
    std::optional<std::int32_t> failNextUpdate;
    // Data that a read of the current service returns instead of what was
    // stored (a keychain that mangled the item).
    std::optional<std::string> readBackOverride;
    int interactiveReads = 0;
    int calls = 0;

    SessionItemLookup copyMatching(const SessionItemQuery& query, bool interactive) override
    {
        ++calls;
        if (interactive)
            ++interactiveReads;
        const auto found = items.find({query.service, query.account});
        if (found == items.end())
            return {-25300, {}};
        // An interactive read gets past the lock but leaves it set, so later calls without
        // interaction are still refused.
        if (locked && !interactive)
            return {-25308, {}};
        if (query.service == kSessionItemService && readBackOverride)
            return {0, *readBackOverride};
        return {0, found->second.data};
    }
    // Replaces the data only; the label stays as add or the test left it.
    std::int32_t update(const SessionItemQuery& query, const std::string& data) override
    {
        ++calls;
        if (auto status = std::exchange(failNextUpdate, std::nullopt))
            return *status;
        const auto found = items.find({query.service, query.account});
        if (found == items.end())
            return -25300;
        if (locked)
            return -25308;
        found->second.data = data;
        return 0;
    }
    // Never overwrites: an existing key gives the duplicate status and keeps its data and label.
    std::int32_t add(const SessionItemQuery& query, const std::string& data, const std::string& label) override
    {
        ++calls;
        if (auto status = std::exchange(failNextAdd, std::nullopt))
            return *status;
        if (locked)
            return -25308;
        if (items.count({query.service, query.account}))
            return -25299; // errSecDuplicateItem
        items[{query.service, query.account}] = Item{data, label};
        return 0;
    }
    std::int32_t remove(const SessionItemQuery& query) override
    {
        ++calls;
        if (auto status = std::exchange(failNextRemove, std::nullopt))
            return *status;
        // The lock is checked first here, so removing a missing item from a locked store gives
        // -25308, whereas reading it gives -25300.
        if (locked)
            return -25308;
        return items.erase({query.service, query.account}) ? 0 : -25300;
    }
};

} // namespace fw::test
