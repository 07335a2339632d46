/*
 * Builds the registry's path from the runtime's project and reads the file on each call.
 */
#include "external_grade_state.h"

#include "core/project_documents.h"

namespace fw {

Json loadExternalGradeState(const ExternalRuntime& runtime)
{
    return readJSONDocument(documentURL(runtime.project, QStringLiteral("external_grade_state.json")))
        .value_or(Json::object());
}

} // namespace fw
