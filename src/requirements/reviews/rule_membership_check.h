#pragma once

// The report's verdicts on whether a course rule in the captured blocks
// applies to one listed member. Accepted ones yield rule attribute records
// or a rule exclusion; the rest are held ("HELD_KEEP_RULE_UNKNOWN"); none
// ends the review.

#include "direct_review_context.h"

namespace fw {

void reviewRuleMemberships(DirectReviewContext& context);

} // namespace fw
