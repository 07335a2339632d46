#pragma once

// The checks of a saved direct source review that end the whole review at
// the first failure: the pinned saved texts and provenance, the source
// tables and their freshness, the captured source context, the current
// members and literal references, question coverage, and typed ownership
// with the review's own holds and bounds. Each step fills its part of the
// context and throws (review error, corrupt input or parse error) instead.

#include "direct_review_context.h"

namespace fw {

// Wrapper contract, the three pinned texts, the report's schema, input
// contract, authority and the separate direct provenance.
void checkSavedReviewWrapper(DirectReviewContext& context);
// Candidates, items, blocks and source health by identifier, and the
// freshness of every block.
void buildSourceTables(DirectReviewContext& context);
// The captured course source context and, when present, the expanded one.
void checkCapturedSourceContext(DirectReviewContext& context);
// Current members unchanged, and literal references into current blocks.
void checkCurrentMembersAndReferences(DirectReviewContext& context);
// Every source question answered once, every member reviewed, and every
// reviewed attribute owned by the course's current source text.
void checkQuestionCoverage(DirectReviewContext& context);
// Typed claim ownership, the typed review coverage record, and the
// review's holds and bounds.
void checkTypedOwnershipHoldsAndBounds(DirectReviewContext& context);

// All of the above, in order, over one wrapper and document.
DirectReviewContext checkDirectSourceReviewFront(const Json& wrapper, const Json& document);

} // namespace fw
