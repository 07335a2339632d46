#pragma once

// Summaries over the finished entries of the source schedule projection:
// groups of alternative dates for one item, and credit windows that pair a
// full-credit cutoff with a reduced-credit cutoff. They state only what the
// entries show (do the alternatives agree on one day and span; does the
// full-credit cutoff come first); they never choose an alternative or
// compute a penalty. Records come in the order their group first appears
// among the entries, so pins over the projection are stable.

#include "core/json_document.h"
#include "platform/read_error.h"

namespace fw {

// One record per distinct `alternative_group`. Fails (code 259) when a
// group spans two courses.
ReadResult<JsonList> scheduleAlternatives(const JsonList& entries);

// One record per distinct `window_group`. Fails (code 259) unless each group
// has exactly one full-credit and one reduced-credit cutoff of the same
// course, source and context passage.
ReadResult<JsonList> scheduleCreditWindows(const JsonList& entries);

} // namespace fw
