#include "task_coverage.h"

#include "academic_sources.h"

namespace fw {

bool isTaskCoverageComplete(const Json& coverage, bool fresh, int attentionLevel)
{
    if (!coverage.is_object() || coverage.empty() || !fresh || attentionLevel > 2)
        return false;
    if (stringValue(coverage, "task_coverage_confidence") != QStringLiteral("COMPLETE"))
        return false;
    for (const Json& row : dictionaryArrayValue(coverage, "academic_sources")) {
        const Json* relevant = member(row, "task_relevant");
        const bool isRelevant = relevant && relevant->is_boolean() && relevant->get<bool>();
        if (isRelevant && !coveredTaskStates().contains(stringValue(row, "task_state")))
            return false;
    }
    return true;
}

} // namespace fw
