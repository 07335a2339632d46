#pragma once

// Finding the engine's located source periods that describe the same action
// on the same day at the same times as a candidate's date, with evidence
// that binds; their states (superseded, canceled) and deadline strengths
// then qualify the date.

#include "core/json_document.h"

#include <QStringList>
#include <cstdint>
#include <optional>

namespace fw {

// Nothing without a year; otherwise whether the record's `local_date` is the
// year, month and day written "%04d-%02d-%02d".
std::optional<bool> matchesLocalDate(std::optional<std::int64_t> year, const Json& record, std::int64_t month,
                                     std::int64_t day);

// The records, in order, of the reference's action, on the local date, in
// the role, at the times (start, end), whose evidence and object evidence
// bind together.
JsonList matchingSourcePeriods(const JsonList& records, const Json& reference, const QString& localDate,
                               const QString& role, const QStringList& times, const Json& context,
                               const JsonList& blocks);

// Some record matches a date without a year ("--MM-DD"), or with
// allowFullDate the full date of the year given, with the same offset as
// the offset source and, when asked, a bound ordinary cutoff.
bool hasMatchingPartialSourcePeriod(const JsonList& records, const QString& localDate, bool allowFullDate,
                                    std::optional<std::int64_t> year, std::int64_t month, std::int64_t day,
                                    const Json& reference, const QString& role, const QStringList& times,
                                    const Json& offsetSource, const Json& context, const JsonList& blocks,
                                    bool requireOrdinaryCutoff);

// Some record has `deadline_strength` "ORDINARY_CUTOFF" with bound
// `deadline_strength_evidence`.
bool hasBoundOrdinaryCutoff(const JsonList& records, const Json& context, const JsonList& blocks);

} // namespace fw
