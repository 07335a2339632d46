#pragma once

// Calendar days on the proleptic Gregorian calendar, independent of the
// machine's zone and calendar settings.

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <optional>

namespace fw {

// The instant at which the day (year, month, day) begins in the zone. Like
// the platform calendar the fields are lenient: month 13 is January of the
// next year and day 0 the last day of the month before, so callers that need
// a real day read the components back. Nothing for a year outside
// 1...9999999 or a month or day so far out that no such day exists.
std::optional<QDateTime> gregorianDayStart(std::int64_t year, std::int64_t month, std::int64_t day,
                                           const QTimeZone& zone);

// The day of an instant in the zone as "%04d-%02d-%02d".
QString dayTextInZone(const QDateTime& instant, const QTimeZone& zone);

} // namespace fw
