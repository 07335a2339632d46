#pragma once

// When an old source period of a requirement stops counting: a superseded
// period is dropped only where an active period of the same role stands,
// and a supersession is proven only from action time evidence that a fresh
// saved source review confirms within its source's freshness threshold
// before the document's reference time. No clock is read.

#include "core/json_document.h"

#include <string_view>
#include <vector>

namespace fw {

// The candidates without the superseded ones an ACTIVE candidate of a known
// role replaces; every other candidate stays, in order.
JsonList currentPeriodCandidates(const JsonList& periods);

// Every superseded candidate of the member has a current, freshly confirmed
// replacement quoted from another passage. False without any.
bool isSupersessionProven(const Json& member, const Json& document);

// The ACTIVE, conflict-free candidates of the same action, role and key
// fields whose action time evidence is fresh.
JsonList activeReplacementPeriods(const JsonList& periods, const Json& superseded,
                                  const std::vector<std::string_view>& keys, const JsonList& savedReviews,
                                  const Json& member, const Json& document);

bool isActionTimeEvidenceFresh(const Json& candidate, const std::vector<std::string_view>& keys,
                               const JsonList& savedReviews, const Json& member, const Json& document);

bool isSavedReviewFreshForEvidence(const Json& review, const Json& member, const Json& evidence,
                                   const Json& document, const Json& candidate);

} // namespace fw
