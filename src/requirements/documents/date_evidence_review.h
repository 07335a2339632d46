#pragma once

// Nothing the engine says about a candidate's date is shown as a date until
// it is confirmed against the candidate's own cited evidence. The date
// evidence review says, per proposed event date, whether its date is located
// in cited source text and agrees with exactly one semantic period; the
// pending interpretation context names the engine's unfinished work that
// touches the candidate's current evidence. Pure, never failing: what
// cannot be confirmed narrows the answer.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

// One entry per reviewed source period candidate (located or unverified),
// then one per reviewed period gap; empty when a gate fails.
JsonList reviewSourcePeriodCandidates(const Json& candidate, const JsonList& blocks);

// The date a source period candidate proposes, as the semantic periods
// write it: "%04d-%02d-%02d" with a year (its normalized year, else its year
// candidate), "--%02d-%02d" without one, or empty without month and day.
QString sourcePeriodDateKey(const Json& periodCandidate);

// The source quotes of the citations, first occurrences only, or nothing
// when they do not all bind or a bound block disagrees on version or source.
std::optional<JsonList> boundSourceQuotes(const JsonList& citations, const Json& candidate, const JsonList& blocks);

// The unfinished segment checkpoints of the course's follow-ups.
JsonList incompleteSegmentCheckpoints(const Json& document, const QString& courseID);

JsonList pendingInterpretationContext(const Json& document, const Json& candidate, const JsonList& blocks);

// The course group membership decision over the finished candidate list,
// which is both the list decided and the list consulted.
JsonList resolveItemsGroupMembership(const JsonList& candidates, const JsonList& blocks);

} // namespace fw
