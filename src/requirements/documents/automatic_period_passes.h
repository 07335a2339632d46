#pragma once

// The later passes of the automatic period projection, each over the
// entries the earlier ones left: a moved date marks the old period
// superseded, a weekly rule becomes dated occurrences, and each candidate's
// cutoffs and competing dates become credit windows and alternatives.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

// Entries on the day a confirmed change of period left are marked
// superseded and linked to their one replacement.
void supersedeChangedPeriods(JsonList& entries, const JsonList& items, const JsonList& blocks);
// A verified date that replaced its original marks the entries of both days.
void replaceVerifiedDates(JsonList& entries, const JsonList& items, const JsonList& blocks);

// Appends one occurrence per matching weekday of each readable weekly rule,
// and a gap for each rule that cannot be read or trusted.
void expandSourceRecurrences(JsonList& entries, JsonList& gaps);

// Candidates are visited in the order their ids first appear in the entries.
void appendCreditWindowsAndAlternatives(const JsonList& entries, const JsonList& items, const JsonList& blocks,
                                        JsonList& creditWindows, JsonList& alternatives);

// The UTC instant text of a clock time ("HH:MM") on the record's day at the
// fixed offset; nothing when the time does not split into two integers or
// the day or offset cannot be formed.
std::optional<QString> offsetClockInstant(std::int64_t year, std::int64_t month, std::int64_t day,
                                          const QString& clock, std::int64_t offsetSeconds);

} // namespace fw
