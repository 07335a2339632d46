/*
 * Converts between calendar fields and instants, always in a zone passed by the caller.
 */
#include "gregorian_day.h"

namespace fw {

std::optional<QDateTime> gregorianDayStart(std::int64_t year, std::int64_t month, std::int64_t day,
                                           const QTimeZone& zone)
{
    // The bounds keep the casts to int and the date arithmetic within range.
    constexpr std::int64_t kFieldLimit = 10'000'000;
    if (year < 1 || year > 9'999'999 || month < -kFieldLimit || month > kFieldLimit || day < -kFieldLimit
        || day > kFieldLimit)
        return std::nullopt;
    // Month overflow is resolved first, then day overflow, as the calendar
    // resolves lenient fields.
    const QDate first(static_cast<int>(year), 1, 1);
    // Both steps count from 1 January, hence the minus one. Year 2024, month 14, day 0 goes 13
    // months on to 1 February 2025, then one day back to 31 January 2025.
    const QDate date = first.addMonths(static_cast<int>(month - 1)).addDays(day - 1);
    if (!date.isValid() || !zone.isValid())
        return std::nullopt;
    const QDateTime start(date, QTime(0, 0), zone);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

QString dayTextInZone(const QDateTime& instant, const QTimeZone& zone)
{
    // The instant is moved to the zone before its date is taken, since one instant can fall on
    // different days in different zones.
    const QDate date = instant.toTimeZone(zone).date();
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

} // namespace fw
