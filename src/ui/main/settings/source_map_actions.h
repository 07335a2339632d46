#pragma once

// The actions the course source map hands back to the Settings page:
// connect a source, start a fresh connection for it, and (see
// coverage_diagnostics_rebuild.h) rebuild the coverage report. The first
// two decide which connection-controller operation applies; the
// operations themselves belong to the external connections and reach this
// code as functions, so the decisions can be checked on their own.

#include "core/external_connection_followup.h"
#include "core/json_document.h"

#include <QString>
#include <functional>
#include <optional>

namespace fw {

// The connection controller's operations used here, bound to one controller.
struct SourceMapConnectionServices {
    std::function<Json()> loadExternalGradeState;
    std::function<bool(const Json& connection)> needsReauthentication;
    std::function<void(const Json& connection, bool fresh)> openExternalConnection;
    std::function<void(const QString& id)> startUserBackgroundCheck;
    std::function<void(const QString& id)> resumePendingConnections;
    std::function<void(const QString& id)> prepareGenericConnection;
    std::function<void(const Json& connection)> startFreshExternalConnection;
    // The controller's message callback, when set.
    std::function<void(const QString& message)> onChange;
};

// Forwards the preparation's message, then, after a success, applies the
// follow-up for the connection as the registry now records it.
void genericPreparationFollowUp(const SourceMapConnectionServices& services, const QString& id, bool ok,
                                const QString& message);

// The fresh connection of the source's registry entry; nothing without one.
void freshSourceConnection(const SourceMapConnectionServices& services, const QString& id);

} // namespace fw
