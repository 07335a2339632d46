#pragma once

#include "core/json_document.h"

namespace fw {

// Whether one course's coverage entry (or a whole coverage document) vouches
// for the course's tasks: fresh, the sync needs no more than notice-level
// attention, declared "COMPLETE", and every task-relevant source covered.
bool isTaskCoverageComplete(const Json& coverage, bool fresh, int attentionLevel);

} // namespace fw
