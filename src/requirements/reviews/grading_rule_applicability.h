#pragma once

// Grading associations of a saved direct source review: an item whose
// grading category needs an association is excluded in source when the
// review's rule exclusion quotes all of its grading evidence, and stays
// unresolved when its own name cannot be referenced.

#include "core/json_document.h"

#include <QString>
#include <map>

namespace fw {

Json gradingCategoryObservation(const Json& item);

// Every EXCLUDED_IN_SOURCE record, then every UNRESOLVED one. Never throws.
JsonList buildGradingRuleApplicability(const Json& sourceInput, const std::map<QString, Json>& itemsById,
                                       const JsonList& ruleExclusions);

// Carries a validated review's grading rule applicability onto the
// document's items, so each affected item says its grading category needs
// review and why. The validated review holds one entry per member; should
// two name the same member, the first counts. An absent or mistyped "items"
// is written back as the empty list. Never throws.
void applyGradingRuleApplicability(Json& document, const Json& review);

} // namespace fw
