#pragma once

// What of the assessment metadata a saved direct source review attributes
// to an item the student may be shown: the attributes the item owns, those
// of one kind whose cited source the item's own evidence also cites (none
// while its sources have a gap, are stale or await a change or an
// interpretation), and whether the item is its own course-rule context.

#include "core/json_document.h"

namespace fw {

// The item with "assessment_metadata_source_panel" set to the attributes it
// owns ("OWNED_ASSESSMENT_METADATA" naming its id), in order.
Json assessmentMetadataSourcePanel(const Json& item, const JsonList& attributes);
// Kinds: "SOURCE_REQUIREMENT", "SEMANTIC_SOURCE_POSITION_CONTEXT",
// "SEMANTIC_COURSE_RULE_CONTEXT".
JsonList presentableEvidence(const Json& item, const QString& kind);
bool isCourseRuleSelfContext(const Json& item);

} // namespace fw
