/*
 * Turns the result of a source action into at most one call on the connection services. Both
 * functions load the registry, look up the source's entry by id and pass that entry, or just the
 * id, to the matching operation. An operation that is not set is skipped.
 */
#include "source_map_actions.h"

namespace fw {

void genericPreparationFollowUp(const SourceMapConnectionServices& services, const QString& id, bool ok,
                                const QString& message)
{
    if (services.onChange)
        services.onChange(message);
    if (!ok)
        return;
    // Loaded only after the preparation has succeeded, so the follow-up is chosen from the entry
    // as it stands now.
    const Json registry = services.loadExternalGradeState ? services.loadExternalGradeState() : Json::object();
    const std::optional<Json> connection = registryConnection(registry, id);
    switch (preparationFollowUp(connection, services.needsReauthentication)) {
    case PreparationFollowUp::Nothing:
        return;
    case PreparationFollowUp::OpenConnection:
        // Dereferencing the entry relies on OpenConnection being chosen only when the registry
        // holds one.
        if (services.openExternalConnection)
            services.openExternalConnection(*connection, false);
        return;
    case PreparationFollowUp::UserBackgroundCheck:
        if (services.startUserBackgroundCheck)
            services.startUserBackgroundCheck(id);
        return;
    case PreparationFollowUp::ResumePending:
        if (services.resumePendingConnections)
            services.resumePendingConnections(id);
        return;
    case PreparationFollowUp::PrepareGenericConnection:
        if (services.prepareGenericConnection)
            services.prepareGenericConnection(id);
        return;
    }
}

void freshSourceConnection(const SourceMapConnectionServices& services, const QString& id)
{
    const Json registry = services.loadExternalGradeState ? services.loadExternalGradeState() : Json::object();
    if (const auto connection = registryConnection(registry, id); connection && services.startFreshExternalConnection)
        services.startFreshExternalConnection(*connection);
}

} // namespace fw
