#pragma once

// The last steps of the display groups when a saved direct source review
// is at hand: course events that the review's rule-membership attributes
// tie to the condition of exactly one course action become that action's
// conditional source options (their personal assignment unknown), and the
// review's attributes re-derive the groups and their counts.

#include "core/json_document.h"

#include <optional>

namespace fw {

// The document's non-empty "display_groups", else its "groups", else none.
JsonList displayGroupRecords(const Json& displayDocument);

// The one member of a clean, relation-free "PRIMARY" group.
std::optional<Json> primaryStandaloneMember(const Json& group);

// The document with "display_groups", "visible_cards" and
// "visible_primary_groups" rewritten when at least one option is found;
// unchanged otherwise, and for a review that is incomplete, grants a
// permission, is not pinned or holds or bounds anything.
Json buildDisplayGroups(const Json& document, const Json& primaryReview);

// The groups re-derived with the attributes of all reviews (the primary
// first) and recounted; unchanged when no review has attributes.
Json updateVisiblePrimaryGroups(const Json& primaryReview, const Json& document, const JsonList& furtherReviews);

} // namespace fw
