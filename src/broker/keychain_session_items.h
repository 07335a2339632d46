#pragma once

// Saved sign-ins, session records and launch sessions as secret items: one
// item per account under the current service, holding the record as compact
// JSON text. Items of the legacy service of an earlier release are only read
// (to move them to the current service) and deleted, never written.

#include "session_item_store.h"

#include <nlohmann/json.hpp>

#include <string>

namespace fw {

inline constexpr const char* kSessionItemService = "Fernwhistle.ExternalStudentSession.v2";
inline constexpr const char* kLegacySessionItemService = "Fernwhistle.ExternalStudentSession.v1";
// Given when an item is added; an update keeps the item's label.
inline constexpr const char* kSessionItemLabel = "Fernwhistle 外部成绩连接";

SessionItemQuery query(const std::string& account, bool legacy = false);

// The record stored under the account; throws VaultFailure (the store's
// status, or kDecode for data that is not a JSON object).
nlohmann::json readItem(SessionItemStore& store, const std::string& account, bool legacy, bool interactive);

// The three operations a request selects; each returns the success reply or
// throws VaultFailure.
// A read with interaction may move a legacy item to the current service.
nlohmann::json readSessionItem(SessionItemStore& store, const std::string& account, bool interactive);
// Stores the request's "value" object (kParam when it is not an object).
nlohmann::json saveSessionItem(SessionItemStore& store, const std::string& account, const nlohmann::json& request);
// Removes the current and the legacy item; an absent item counts as removed.
nlohmann::json deleteSessionItem(SessionItemStore& store, const std::string& account);

} // namespace fw
