#pragma once

// The single date a captured page gives a named object where it defines
// it, proven three times over: by the candidate's direct evidence, by the
// period candidate's own time evidence, and by a fresh source review that
// holds the quoted date text exactly once.

#include "core/json_document.h"

#include <optional>

namespace fw {

// {source_binding: the name reference's four place texts, time_quote,
// date_components: [year, month, day]} when exactly one distinct fact is
// proven among the candidate's fresh due, event or interval periods at the
// definition's place; nothing otherwise.
std::optional<Json> namedDefinitionDateFact(const Json& candidate, const Json& definitionOccurrence,
                                            const Json& capturedBlocks, const JsonList& sourceReviews);

} // namespace fw
