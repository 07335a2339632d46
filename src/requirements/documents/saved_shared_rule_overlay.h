#pragma once

// Lays the saved shared rule review the profile pins over the requirements
// document: the validated review and the assessment source attributes it
// establishes, or one gap record when anything about it fails. Nothing is
// thrown.

#include "core/json_document.h"

#include <QString>

namespace fw {

// Always removes "validated_shared_rule_review" first. On success writes
// it and appends the review's "attributes" to
// "validated_assessment_source_attributes"; on failure appends the gap
// "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS" and changes nothing else.
void applySavedSharedRuleReview(const QString& root, const Json& profile, Json& document);

} // namespace fw
