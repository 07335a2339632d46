#include "source_map_actions.h"

namespace fw {

std::optional<Json> registryConnection(const Json& registry, const QString& id)
{
    for (const Json& connection : dictionaryArrayValue(registry, "connections")) {
        if (stringValue(connection, "id") == id)
            return connection;
    }
    return std::nullopt;
}

PreparationFollowUp preparationFollowUp(const std::optional<Json>& connection,
                                        const std::function<bool(const Json&)>& needsReauthentication)
{
    if (!connection)
        return PreparationFollowUp::Nothing;
    const Json& record = *connection;
    if (needsReauthentication && needsReauthentication(record))
        return PreparationFollowUp::OpenConnection;
    // The flags are read by the plain cast of the registry: JSON true or the
    // number 1 count, a string never does.
    const QString state = stringValue(record, "state");
    if (boolValue(record, "automatic_connection")
        && (state == u"connected" || state == u"error" || state == u"authorization_required"))
        return PreparationFollowUp::UserBackgroundCheck;
    if (boolValue(record, "resume_pending") && state != u"authentication_required" && state != u"expired")
        return PreparationFollowUp::ResumePending;
    if (stringValue(record, "task_requirement_scope") == u"dated_requirement")
        return PreparationFollowUp::PrepareGenericConnection;
    return PreparationFollowUp::OpenConnection;
}

void genericPreparationFollowUp(const SourceMapConnectionServices& services, const QString& id, bool ok,
                                const QString& message)
{
    if (services.onChange)
        services.onChange(message);
    if (!ok)
        return;
    const Json registry = services.loadExternalGradeState ? services.loadExternalGradeState() : Json::object();
    const std::optional<Json> connection = registryConnection(registry, id);
    switch (preparationFollowUp(connection, services.needsReauthentication)) {
    case PreparationFollowUp::Nothing:
        return;
    case PreparationFollowUp::OpenConnection:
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
