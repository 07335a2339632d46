#pragma once

// A saved typed action adjudication: the separate AI judgement that two
// candidates are one course action. It lets the pair be shown as one direct
// occurrence only while every fact it leans on is still true of the current
// sources; it never grants a formal task, a canonical value or field
// recovery. A possible duplicate it supports is consumed as an action
// occurrence by a pinned consumption record.

#include "core/json_document.h"

#include <optional>

namespace fw {

// The typed action adjudication result of one saved adjudication: accepted
// ("AI_ADJUDICATED_DIRECT_OCCURRENCE") or held with the one reason of the
// first failed check. Never throws.
Json validateTypedActionAdjudication(const Json& adjudication, const JsonList& acceptedRecords,
                                     const JsonList& relationships, const Json& envelope, const Json& proofBlocks,
                                     const Json& document, const Json& provenance);

// The "independently-adjudicated-action-consumption-1" record of a supported
// POSSIBLE_DUPLICATE / DIRECT_ACTION relationship whose four proof parts are
// complete on both sides; nothing otherwise.
std::optional<Json> buildAdjudicatedActionConsumption(const Json& adjudication, const Json& relationship);

// Two current source periods of one role disagree on one of year, month,
// day, start and end time or UTC offset: both values present, neither null,
// empty nor "UNKNOWN", and their text forms differ (a whole number is
// written without a fraction, so 3600.0, 3600 and "3600" agree).
bool normalizedPeriodsDisagree(const Json& left, const Json& right);

} // namespace fw
