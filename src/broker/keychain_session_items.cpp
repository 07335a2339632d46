/*
 * Reads, saves and deletes one account's JSON record through a SessionItemStore and throws a
 * VaultFailure when a needed step fails. An interactive read that finds no current item goes on to
 * the legacy one: that record is read, added under the current service, read back, compared, and
 * only then removed from the legacy service. No state is kept here between calls.
 */
#include "keychain_session_items.h"

#include "credential_broker_protocol.h"
#include "vault_failure.h"

namespace fw {
namespace {

using nlohmann::json;

std::string compactText(const json& record)
{
    return record.dump();
}

bool deletedOrAbsent(std::int32_t status)
{
    return status == VaultStatus::kSuccess || status == VaultStatus::kItemNotFound;
}

json migrateLegacyItem(SessionItemStore& store, const std::string& account, const json& legacyRecord)
{
    // The move itself never asks the student anything: only the legacy read
    // before it was allowed to.
    const std::int32_t added = store.add(query(account), compactText(legacyRecord), kSessionItemLabel);
    if (added != VaultStatus::kSuccess)
        throw VaultFailure{added};
    // The legacy item is removed only after the copy reads back equal, so a failed add or a
    // mismatch leaves it in place.
    json readBack = readItem(store, account, false, false);
    if (readBack != legacyRecord)
        throw VaultFailure{VaultStatus::kDecode};
    // A failed removal does not fail the read: with -25308 here the reply still has ok true and
    // the value, but legacy_removed is false. Later reads try the current item first.
    const std::int32_t removed = store.remove(query(account, true));
    return json{{"ok", true},
                {"value", std::move(readBack)},
                {"legacy_migrated", true},
                {"legacy_removed", deletedOrAbsent(removed)}};
}

} // namespace

SessionItemQuery query(const std::string& account, bool legacy)
{
    return SessionItemQuery{legacy ? kLegacySessionItemService : kSessionItemService, account};
}

json readItem(SessionItemStore& store, const std::string& account, bool legacy, bool interactive)
{
    const SessionItemLookup lookup = store.copyMatching(query(account, legacy), interactive);
    if (lookup.status != VaultStatus::kSuccess)
        throw VaultFailure{lookup.status};
    auto record = CredentialBrokerProtocol::parseContainer(lookup.data);
    if (!record || !record->is_object())
        throw VaultFailure{VaultStatus::kDecode};
    return std::move(*record);
}

json readSessionItem(SessionItemStore& store, const std::string& account, bool interactive)
{
    // Only a missing current item leads to the legacy one. A locked or undecodable current item
    // ends the read with its own status, so the legacy record never stands in for it.
    try {
        return json{{"ok", true}, {"value", readItem(store, account, false, interactive)}};
    } catch (const VaultFailure& failure) {
        // Without interaction a legacy item is never looked at.
        if (failure.status != VaultStatus::kItemNotFound || !interactive)
            throw;
    }
    const json legacyRecord = readItem(store, account, true, true);
    return migrateLegacyItem(store, account, legacyRecord);
}

json saveSessionItem(SessionItemStore& store, const std::string& account, const json& request)
{
    const auto value = request.find("value");
    if (value == request.end() || !value->is_object())
        throw VaultFailure{VaultStatus::kParam};
    const std::string text = compactText(*value);
    const std::int32_t updated = store.update(query(account), text);
    if (updated == VaultStatus::kSuccess)
        return json{{"ok", true}};
    if (updated != VaultStatus::kItemNotFound)
        throw VaultFailure{updated};
    // Two calls: another writer may add the item in between, and then the
    // add's own status is the answer.
    const std::int32_t added = store.add(query(account), text, kSessionItemLabel);
    if (added != VaultStatus::kSuccess)
        throw VaultFailure{added};
    return json{{"ok", true}};
}

json deleteSessionItem(SessionItemStore& store, const std::string& account)
{
    // Both items must go: with only the current one removed, the next interactive read would move
    // the legacy record back. If this first removal fails, the legacy item is not touched. The
    // delete can be repeated, since an absent item counts as removed.
    const std::int32_t current = store.remove(query(account));
    if (!deletedOrAbsent(current))
        throw VaultFailure{current};
    const std::int32_t legacy = store.remove(query(account, true));
    if (!deletedOrAbsent(legacy))
        throw VaultFailure{legacy};
    return json{{"ok", true}};
}

} // namespace fw
