#pragma once

// The dates the engine's model located in captured course sources, turned
// into projected periods that join the source schedule. A projected period
// is never a task: a candidate that cannot be bound to exactly one captured
// block or located becomes a gap, never a guessed date. Pure; never fails.

#include "core/json_document.h"

namespace fw {

// {entries, credit_windows, alternatives, gaps, identity_links: [],
// formal_task_permission: false} of the engine output's candidates.
Json projectAutomaticPeriods(const Json& engineOutput, const JsonList& blocks);

} // namespace fw
