#include "write_gate.h"

#include "core/project_documents.h"
#include "core/project_location.h"

namespace fw {

bool writesEnabled(const Json& config)
{
    if (bundleReadOnly())
        return false;
    if (!config.is_object() || config.empty())
        return false;
    const Json* value = member(config, "daily_writes_enabled");
    if (!value)
        return true;
    return lenientBool(*value).value_or(false);
}

bool dailyWritesEnabled(const QString& project)
{
    const auto config = readJSONDocument(documentURL(project, QStringLiteral("config.json")), FileKind::ConfigDocument);
    return writesEnabled(config.value_or(Json::object()));
}

bool requirementCandidatesEnabled(const Json& config)
{
    return lenientBoolValue(config, "requirement_candidates_enabled");
}

} // namespace fw
