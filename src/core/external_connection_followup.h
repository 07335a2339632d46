#pragma once

// What follows a successful generic-platform preparation, decided from the
// connection record the engine has just written. Settings' source map and
// the external platform actions both ask, so the rule lives once, here.

#include "core/json_document.h"

#include <QString>
#include <functional>
#include <optional>

namespace fw {

// The first connection of the registry's "connections" whose "id" equals
// the id exactly (a connection without a string id has the empty id).
std::optional<Json> registryConnection(const Json& registry, const QString& id);

// What follows a successful generic-platform preparation.
enum class PreparationFollowUp {
    Nothing,            // no connection with that id
    OpenConnection,     // interactive connection, not fresh
    UserBackgroundCheck,
    ResumePending,
    PrepareGenericConnection,
};

// needsReauthentication: the external browser's test of a generic connection.
PreparationFollowUp preparationFollowUp(const std::optional<Json>& connection,
                                        const std::function<bool(const Json&)>& needsReauthentication);

} // namespace fw
