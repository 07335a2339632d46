#pragma once

// Whether a course event's own date is proven before it is named the owner
// of an accepted pair's time: its owned time references pinned to its own
// direct evidence and period candidates, or else to the review's accepted
// context; or bound exactly by its own direct and binding evidence.
//
// A validated review always withholds its task, canonical and field
// recovery permissions, so the review must hold each of them present and
// false here (as everywhere else a permission is read); requiring them true
// would make the test unpassable.

#include "core/json_document.h"

#include <optional>

namespace fw {

// The member of the groups with the id, its side of the pair ("left" when
// the decision's left member is the id, else "right") and that side's owned
// references.
struct PairSide {
    std::optional<Json> member;
    QString side;
    Json refs;
};
PairSide pairSideOf(const QString& memberID, const Json& acceptedPair, const JsonList& groups);

// The review is a complete, rebound saved direct source review that
// withholds every permission.
bool isCompleteWithheldReview(const Json& review);

bool isSourceEventTimePinned(const QString& memberID, const Json& acceptedPair, const std::optional<Json>& review,
                             const JsonList& groups);
bool isEventDateDirectlyBound(const QString& memberID, const Json& acceptedPair, const JsonList& groups);
bool isTimeReferencePinned(const Json& timeReference, const JsonList& candidates, const JsonList& directEvidence);

} // namespace fw
