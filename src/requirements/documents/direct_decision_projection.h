#pragma once

// Whether the saved direct source decisions carry a member shown under an
// occurrence anchor: which member of an accepted pair owns the pair's time,
// whether a member is tied to the anchor only as the same source object,
// and whether every claim of a member (its requirement wording and its
// dates) is owned by it, backed by the review, or borrowed from the partner
// that owns the time.

#include "core/json_document.h"

#include <optional>

namespace fw {

std::optional<QString> timeOwnerMemberId(const Json& acceptedPair, const std::optional<Json>& review,
                                         const JsonList& groups);
bool hasAcceptedObjectOnlyPairing(const Json& member, qsizetype anchorIndex, const std::optional<Json>& review,
                                  const JsonList& relations, const JsonList& groups);
bool isMemberSettledByDirectDecisions(const Json& member, const std::optional<Json>& review, const JsonList& relations,
                                      const JsonList& groups, qsizetype anchorIndex);

} // namespace fw
