#pragma once

// Whether a saved shared rule review (an AI proposal of course rules that
// govern several candidates, judged by an independent AI verifier) may be
// trusted against the current requirements document, and what it then
// establishes. All or nothing: the first broken pin, key, quote, stale
// block, unmatched candidate or unanswered rule refuses the whole review.

#include "core/json_document.h"

namespace fw {

// The validated shared rule review: "attributes", "course_contexts",
// "accepted_connections", "held_connections", the proposal's
// "missing_sources" and "unresolved", and the fixed denials. Throws the
// corrupt-file error of the review checks at the first violation, or the
// JSON read error when an embedded text is not JSON.
Json validateSharedRuleReview(const Json& review, const Json& document);

} // namespace fw
