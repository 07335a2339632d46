#pragma once

// How a requirement stands for this student (already fulfilled, not
// required, current and not met), written only when the student's own
// platform records behind it were captured fresh, are exactly the records
// the engine cited and reviewed once, and are cited beside at least one
// block that is not a personal record.

#include "core/json_document.h"

#include <QDateTime>

namespace fw {

// Writes `personal_disposition` into the reviewed copy when every check
// holds; otherwise leaves the copy without one.
void applyPersonalDisposition(Json& result, const Json& candidate, const Json& requirementsDocument,
                              const JsonList& blocks, const QDateTime& referenceTime, const Json& relations,
                              const Json& semanticContext);

} // namespace fw
