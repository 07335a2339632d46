#pragma once

// How an item counts toward the course grade, as a record the views draw:
// the item's own "grading_significance" document when it has one, otherwise
// a record derived from its grading keys with a one-line "summary" and, when
// a category weight is known, "supporting_lines".

#include "core/json_document.h"

namespace fw {

Json gradingSignificanceText(const Json& item);

} // namespace fw
