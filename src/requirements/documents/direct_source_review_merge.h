#pragma once

// Several saved direct source reviews may be accepted for one document, and
// their reports may decide the same pair of candidates differently. Every
// disagreement is recorded with both decisions; a flat contradiction (one
// source object against two, or one occurrence against distinct ones) is a
// conflict: no report is trusted over the other, the pair is held apart in
// every review and its display is blocked.

#include "core/json_document.h"

#include <QSet>
#include <QString>
#include <vector>

namespace fw {

struct MergedDirectSourceReviews {
    Json current;
    JsonList additional;
    JsonList records;
};

// The reviews after the merge (each with an "accepted_pairs" list, empty
// when it had none) and one record per disagreement, older report first.
// The additional reviews are older than the current one, in list order.
// Never throws.
MergedDirectSourceReviews mergeDirectSourceReviews(const Json& current, const JsonList& additional);

// The accepted pairs of the review at `position` (the additional reviews
// first, the current one last) that stay: none whose member pair is a
// conflict pair, and for an additional review none the current review also
// accepted as the same source object.
JsonList filterMergedAcceptedPairs(const JsonList& acceptedPairs, const std::vector<QSet<QString>>& conflictPairs,
                                   std::size_t position, const JsonList& additional,
                                   const JsonList& currentAcceptedPairs);

} // namespace fw
