#include "external_connection_followup.h"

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
    if (lenientBoolValue(record, "automatic_connection")
        && (state == u"connected" || state == u"error" || state == u"authorization_required"))
        return PreparationFollowUp::UserBackgroundCheck;
    if (lenientBoolValue(record, "resume_pending") && state != u"authentication_required" && state != u"expired")
        return PreparationFollowUp::ResumePending;
    if (stringValue(record, "task_requirement_scope") == u"dated_requirement")
        return PreparationFollowUp::PrepareGenericConnection;
    return PreparationFollowUp::OpenConnection;
}

} // namespace fw
