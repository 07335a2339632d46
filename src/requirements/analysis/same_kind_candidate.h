#pragma once

// Whether two requirement candidates describe one and the same fact of a
// course: kind, targets, scope, dates, session and action, compared field
// by field. Used where a relation claims two candidates are aspects of one
// object or one repeated action.

#include "core/json_document.h"

#include <QSet>
#include <QString>

namespace fw {

// "year-month-day" (no leading zeros) of each event or open date period
// whose normalized components are integers.
QSet<QString> sourceDateKeys(const Json& candidate);

bool isSameKindCandidateFact(const Json& left, const Json& right, bool allowOneSidedOccurrenceLabel);

// Both candidates support no action of their own (`action_supported` false)
// and neither holds direct requirement evidence; then the same kind fact
// with occurrence labels known on both sides or neither.
bool isSameUnsupportedActionFact(const Json& left, const Json& right);

} // namespace fw
