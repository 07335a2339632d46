#pragma once

// How an item counts toward the course grade, and how much the program may
// say about it. The record is the engine's own "grading_significance" when
// the item has one; otherwise one is derived from the item's grading facts,
// claiming a weight only when the engine was confident about them. The
// derived summaries are Chinese, like the engine's; englishGradeLabel words
// them in the English interface.

#include "core/json_document.h"

#include <QStringList>
#include <QVariantMap>

namespace fw {

// The item's grading significance record (possibly empty). Pure; any thread.
Json gradingSignificanceText(const Json& item);

// The record's supporting lines in the interface language, in order.
QStringList gradingSupportingLines(const Json& record);

// The texts without those equal to one of the record's supporting lines.
QStringList excludingSupportingLines(const QStringList& texts, const Json& record);

// What the grading significance view shows of an item: {summary,
// supportingLines}, and with `detail` also {points, evidenceTitle, details,
// provenance: [{evidence, link}], matching: [{label, link}], unresolvedNote,
// helpButton}. A link is {title, url}, present only over https.
QVariantMap gradingSignificanceValue(const Json& item, bool detail);

// A task's published score ("17 / 20", empty when there is none) above its
// grading significance: {score, significance}.
QVariantMap taskGradingValue(const Json& task, bool detail);

} // namespace fw
