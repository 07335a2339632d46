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

} // namespace fw
