#pragma once

// How an item counts toward the course grade, and how much the program may
// say about it. The record is the engine's own "grading_significance" when
// the item has one; otherwise one is derived from the item's grading facts,
// claiming a weight only when the engine was confident about them. The
// derived summaries are Chinese, like the engine's; englishGradeLabel words
// them in the English interface.

#include "core/json_document.h"
#include "grading_significance_value.h"

#include <QStringList>

namespace fw {

// The item's grading significance record (possibly empty). Pure; any thread.
Json gradingSignificanceText(const Json& item);

// The record's supporting lines in the interface language, in order.
QStringList gradingSupportingLines(const Json& record);

// The texts without those equal to one of the record's supporting lines.
QStringList excludingSupportingLines(const QStringList& texts, const Json& record);

// What the grading significance view shows of an item: the summary and
// supporting lines, and with `detail` the rest of the value too. A link is
// filled only over https.
GradingSignificanceValue gradingSignificanceValue(const Json& item, bool detail);

// A task's published score above its grading significance.
TaskGradingValue taskGradingValue(const Json& task, bool detail);

} // namespace fw
