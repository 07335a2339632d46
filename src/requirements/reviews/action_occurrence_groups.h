#pragma once

// The action-occurrence display: the relation display's groups rearranged
// around the accepted typed action adjudications. Complementary direct
// actions and direct-action hubs first become one derived group each around
// their anchor member; every other accepted pair is then pulled out of its
// groups into a group of its own. Whatever cannot be applied cleanly is held
// in its adjudication row, which stays in the caller's list.

#include "action_occurrence_records.h"
#include "provisional_source_association.h"

#include <optional>

namespace fw {

// The display with the derived occurrence groups, or nothing when no anchor
// gave a group. Holds are written into the rows.
std::optional<Json> deriveActionOccurrenceConsumption(const Json& display, JsonList& rows,
                                                      const RelationshipDateRoles& dateRoles);

// The occurrence-centred display after the derived groups and the pairwise
// merges, or nothing when nothing was derived or applied.
std::optional<Json> buildSourceContextReviewGroups(const Json& display, JsonList& rows,
                                                   const RelationshipDateRoles& dateRoles);

} // namespace fw
