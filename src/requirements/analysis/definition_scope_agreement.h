#pragma once

// Whether two candidates claimed to be aspects of one object defined on a
// captured page may differ in scope: only when neither scope was verified
// on its own, both are general, and every section they name stands in the
// title of the one page that holds the definition.

#include "core/json_document.h"

namespace fw {

// The captured pages of the candidate's course saved from the block's page
// and capture.
JsonList capturedPagesOfBlock(const JsonList& capturedPages, const Json& candidate, const Json& contextRecord);

bool scopesAgreeForDefinition(const Json& left, const Json& right, const Json& definitionOccurrence,
                              const Json& contextMap, const JsonList& capturedPages);

} // namespace fw
