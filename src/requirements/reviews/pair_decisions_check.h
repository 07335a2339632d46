#pragma once

// The report's verdicts on pairs of current requirement members. Each pair
// is checked on its own: one that fails any of its checks is held apart
// ("HELD_KEEP_SEPARATE") and the review goes on; only the identity of the
// decisions and their coverage by the question reviews end the review.

#include "direct_review_context.h"

namespace fw {

void reviewPairDecisions(DirectReviewContext& context);

} // namespace fw
