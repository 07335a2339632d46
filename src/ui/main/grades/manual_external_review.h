#pragma once

// The review of manually imported external scores: the student assigns each
// score candidate of an external connection record ("manual_candidates") to
// one of the course's grading components that the engine found with high
// confidence, then saves the confirmed import. Such scores stay marked as
// the student's own export, never as verified by the platform.

#include "core/json_document.h"
#include "grade_view_values.h"

#include <QString>
#include <map>

namespace fw {

// Chosen component id per candidate position ("0", "1", ...).
using ManualReviewChoices = std::map<QString, QString>;

// The grading components offered for the record: those of the first course
// grade document whose course_identity.course_id equals the record's
// course_id (both optional integers), with confidence "high" and without a
// true needs_user_confirmation.
JsonList manualReviewCategories(const JsonList& gradeCourses, const Json& source);

// Whether as many choices are made as there are candidates.
bool manualReviewComplete(const Json& source, const ManualReviewChoices& choices);

// The confirmation request: action "confirm_import", the record's id, the
// choices and the candidate fingerprint.
Json manualImportRequest(const Json& source, const ManualReviewChoices& choices);

// The explanation, a picker per candidate and the save button.
ManualReviewContent manualReviewContent(const JsonList& gradeCourses, const Json& source,
                                        const ManualReviewChoices& choices, bool saving);

} // namespace fw
