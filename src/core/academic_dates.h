#pragma once

// Reading the dates of engine documents.
//
// Timestamps are ISO 8601 internet date-times with a zone designator and
// optional fractional seconds; every parse is cached by its exact text,
// because the same timestamps are read again at every load, in every sort
// comparison and on every view refresh. Safe to call from any thread.

#include "json_document.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fw {

// The date after every real date, for sorting undated things last
// (4001-01-01T00:00:00Z).
QDateTime distantFutureDate();

// Absent for the empty text (without touching the cache), else parseISODate.
std::optional<QDateTime> parseDate(const QString& text);

// The instant of an internet date-time such as 2026-03-05T14:00:00Z or
// 2026-03-05T14:00:00.250+08:00; absent for anything else, including a bare
// day or a time without a zone. Successful parses are cached (up to 4096).
std::optional<QDateTime> parseISODate(const QString& text);

// The start of the day under "due_date_local" (yyyy-MM-dd) in the clock's
// time zone; absent when it is empty or not such a day. Read with the
// Gregorian calendar and fixed digits whatever the user's own calendar is.
std::optional<QDateTime> localDueDate(const Json& task, const Clock& clock = Clock::current());

// How many parsed dates the cache holds, for tests.
int parsedDateCacheCountForTesting();

} // namespace fw
