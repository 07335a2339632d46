#pragma once

// Carries one validated direct source review into the action-occurrence
// display: pairs the review proved to be one source object seen from two
// sides become navigation relations, pairs it judged to be the same direct
// action become pinned adjudications whose members are shown as one
// action-occurrence group, and the display is rebuilt around them. Nothing
// it writes grants more than display: no task, canonical value or field
// recovery.

#include "core/json_document.h"

namespace fw {

struct DirectSourceActionAdjudication {
    Json display;
    // One typed semantic adjudication per direct-action pair, in review
    // order; a pair whose members ended up in no common group is held.
    JsonList semanticAdjudications;
};

// A direct-action pair without the shapes the validated review guarantees
// (decision, both sides' object, action and time references, context
// references or a body context with quotes, five-member references) is
// skipped whole: no record is ever written from part of a pair. Never
// throws.
DirectSourceActionAdjudication adjudicateDirectSourceActions(const Json& review, const Json& display,
                                                             const JsonList& items, const JsonList& earlierReviews);

} // namespace fw
