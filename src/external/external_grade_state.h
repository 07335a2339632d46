#pragma once

#include "core/json_document.h"
#include "core/store/store_services.h"

namespace fw {

// The engine's registry of external connections ("external_grade_state.json"
// under the project's data/ folder): its object, or an empty object when the
// file is missing, unreadable or not an object.
Json loadExternalGradeState(const ExternalRuntime& runtime);

} // namespace fw
