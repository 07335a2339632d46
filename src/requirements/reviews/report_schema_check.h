#pragma once

// The small, strict subset of JSON Schema a model's report is checked
// against: object (exactly the declared properties), array, string and
// boolean nodes, with enum and const. Anything outside the subset that
// could change the meaning makes the schema corrupt input.

#include "core/json_document.h"

namespace fw {

// Throws the review error "report keys", "report string", "report bool",
// "report enum" or "report constant", or corrupt input for a schema node
// the subset does not know. Nesting is bounded by the parsed values'.
void checkReportAgainstSchema(const Json& value, const Json& schema);

} // namespace fw
