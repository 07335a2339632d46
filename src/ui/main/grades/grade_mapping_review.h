#pragma once

// The sheet in which the student confirms a grading category for each item
// the engine could not classify reliably (a course's "mapping_review"):
// which categories are offered, the engine's suggestions preselected, and
// every text and state of the sheet for the choices made so far.

#include "core/json_document.h"
#include "grade_view_values.h"

#include <QString>
#include <map>
#include <optional>

namespace fw {

using GradeCategoryChoices = std::map<QString, QString>;

// The course's categories without those whose needs_user_confirmation is
// the JSON true.
JsonList gradeCategoryChoices(const Json& course);

// The choices with every entry whose suggested_category_id names an offered
// category set to it.
GradeCategoryChoices preselectGradeSuggestions(const Json& course, GradeCategoryChoices choices);

// Whether every entry under review has a non-empty choice.
bool everyReviewEntryChosen(const Json& course, const GradeCategoryChoices& choices);

struct GradeMappingReviewState {
    bool saving = false;
    bool busy = false;
    std::optional<QString> error;
};

// The sheet's texts and states for the choices made so far.
GradeMappingContent gradeMappingReviewContent(const Json& course, const GradeCategoryChoices& choices,
                                              const GradeMappingReviewState& state);

} // namespace fw
