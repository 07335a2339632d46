#pragma once

// The engine's automatic source reviews, admitted only as a whole: each one
// must belong to a known course, rest on exactly one healthy-looking source
// record of the same version, be observed no later than now and grant no
// permission; a review that claims to come from a task's captured context
// must match that validated context exactly. One bad review refuses the
// list, so the student never sees a half-checked set.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace fw {

// The reviews in order, each with `title` (its `name`), `submission_state`
// "UNKNOWN" and `fresh` recomputed: true only when the engine said true,
// the source was read with content, and the observation is within the
// source's own threshold (at most seven days). The corrupt-file error at
// the first violation.
ReadResult<JsonList> validateAutomaticSourceReviews(const Json& document, const QSet<QString>& courseIDs,
                                                    const QDateTime& now, const std::optional<Json>& capturedContext);

} // namespace fw
