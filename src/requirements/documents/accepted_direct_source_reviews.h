#pragma once

// What the validated direct source reviews decided, carried into the
// isolated requirements document: the current review's grading rule
// applicability, every accepted review's assessment attributes (and those
// the shared course rule establishes), an edge or unresolved record for
// each pair the current review settled, the action-occurrence display and
// its semantic adjudications after the reports were merged, and a record
// of every disagreement between reports.

#include "core/json_document.h"

namespace fw {

// `current` is the validated current review, `additional` the accepted
// additional reviews in entry order. The reports are merged first, so a
// pair that a conflict between reports blocks gets neither an edge nor an
// unresolved record: no report is trusted for it. Missing inputs read as
// empty; without a display object the stage ends after the source
// associations. Never throws.
void applyAcceptedDirectSourceReviews(Json& document, const Json& current, const JsonList& additional);

} // namespace fw
