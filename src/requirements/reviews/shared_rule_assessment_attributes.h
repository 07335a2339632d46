#pragma once

// A course may state one grading rule for a whole category of assessments.
// When a validated direct source review ties course actions to such a shared
// rule, each of those actions gets the rule's source text as grading
// context, saying in so many words that its category membership and its own
// weight are not decided by it.

#include "core/json_document.h"

namespace fw {

// The located assessment source attributes the review's shared rules give
// the document's course actions, in item order and, per item, in the order
// the rule's saved source reviews were found; none for a review that is not
// complete and permission-free, and none an earlier run already added.
// Never throws.
JsonList sharedRuleAssessmentAttributes(const Json& document, const Json& review);

} // namespace fw
