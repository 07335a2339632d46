#pragma once

// The report's verdicts that a member belongs to an occurrence context it
// located in the captured blocks. Each is accepted with its source
// positions or held ("HELD_KEEP_CONTEXT_CANDIDATE"); none ends the review.

#include "direct_review_context.h"

namespace fw {

void reviewOccurrenceContexts(DirectReviewContext& context);

} // namespace fw
