#pragma once

// Whether a saved direct source review itself backs the time references it
// assigns to a course event whose own direct evidence does not prove its
// dates: through the review's accepted context for the member, or else
// through a same-source-object-only pair whose every owned reference,
// candidate and date evidence entry rests on a source read with content.
// As everywhere a permission is read, the review must hold its three
// permissions present and false.

#include "core/json_document.h"

#include <optional>

namespace fw {

bool isEventTimeReviewBacked(const QString& memberID, const Json& acceptedPair, const std::optional<Json>& review,
                             const JsonList& groups);

} // namespace fw
