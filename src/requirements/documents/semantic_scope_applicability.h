#pragma once

// Whether the requirement applies to the student at all, written as a
// located candidate only when its evidence binds, every student context
// field it rests on was present in the evaluation, and an enrollment it
// rests on was observed for this course within the last seven days.

#include "core/json_document.h"

#include <QDateTime>

namespace fw {

// Replaces the copy's `applicability` with the located record when the
// engine's conclusion is proven; otherwise leaves it "UNKNOWN".
void applyLocatedSemanticScope(Json& result, const Json& candidate, const JsonList& blocks,
                               const QDateTime& referenceTime, const Json& relations, const Json& semanticContext);

} // namespace fw
