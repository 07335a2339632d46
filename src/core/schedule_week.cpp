#include "schedule_week.h"

#include "icu_text.h"

#include <unicode/calendar.h>

#include <algorithm>
#include <limits>

namespace fw {
namespace {

constexpr int kEarliestGridMinute = 540; // 09:00
constexpr int kLatestGridMinute = 1200;  // 20:00

int calendarField(const QDateTime& date, const AcademicCalendar& calendar, UCalendarDateFields which)
{
    auto icu = calendar.makeIcuCalendar();
    if (!icu)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    icu->setTime(toUDate(date), status);
    const int value = icu->get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

std::optional<QDateTime> mondayOfWeek(const QDateTime& date, const AcademicCalendar& calendar)
{
    const CalendarDay day = calendar.day(date);
    const auto start = calendar.startOfDay(day.year, day.month, day.day);
    if (!start)
        return std::nullopt;
    const int weekday = calendarField(date, calendar, UCAL_DAY_OF_WEEK); // 1 = Sunday
    return calendar.addingDays(*start, -((weekday + 5) % 7));
}

} // namespace

int isoWeekday(const QDateTime& date, const AcademicCalendar& calendar)
{
    const int weekday = calendarField(date, calendar, UCAL_DAY_OF_WEEK);
    return (weekday + 5) % 7 + 1;
}

QList<QDateTime> weekDates(const QDateTime& date, const AcademicCalendar& calendar)
{
    QList<QDateTime> dates;
    const auto monday = mondayOfWeek(date, calendar);
    if (!monday)
        return dates;
    for (int offset = 0; offset < 7; ++offset) {
        if (const auto day = calendar.addingDays(*monday, offset))
            dates.append(*day);
    }
    return dates;
}

QString weekStartKey(const QDateTime& date, const AcademicCalendar& calendar)
{
    const auto monday = mondayOfWeek(date, calendar);
    return calendarDayKey(monday.value_or(date), calendar);
}

int minuteOfDay(const QDateTime& date, const AcademicCalendar& calendar)
{
    auto icu = calendar.makeIcuCalendar();
    if (!icu)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    icu->setTime(toUDate(date), status);
    const int hour = icu->get(UCAL_HOUR_OF_DAY, status);
    const int minute = icu->get(UCAL_MINUTE, status);
    return U_SUCCESS(status) ? hour * 60 + minute : 0;
}

bool occurrenceOrder(const ClassOccurrence& a, const ClassOccurrence& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.end != b.end)
        return a.end > b.end;
    return stringValue(a.record, "id") < stringValue(b.record, "id");
}

QList<TimetablePlacement> assignLanes(const QList<ClassOccurrence>& cluster)
{
    QList<QDateTime> laneEnds;
    QList<int> lanes;
    for (const ClassOccurrence& occurrence : cluster) {
        const auto free = std::find_if(laneEnds.begin(), laneEnds.end(),
                                       [&](const QDateTime& end) { return end <= occurrence.start; });
        if (free != laneEnds.end()) {
            *free = occurrence.end;
            lanes.append(static_cast<int>(free - laneEnds.begin()));
        } else {
            lanes.append(static_cast<int>(laneEnds.size()));
            laneEnds.append(occurrence.end);
        }
    }
    QList<TimetablePlacement> placements;
    const int laneCount = static_cast<int>(laneEnds.size());
    for (qsizetype i = 0; i < cluster.size(); ++i)
        placements.append(TimetablePlacement{cluster[i], lanes[i], laneCount});
    return placements;
}

std::pair<int, int> timetableMinuteBounds(const QList<ClassOccurrence>& occurrences, const AcademicCalendar& calendar)
{
    int lower = kEarliestGridMinute;
    int upper = kLatestGridMinute;
    if (!occurrences.isEmpty()) {
        int earliest = std::numeric_limits<int>::max();
        int latest = std::numeric_limits<int>::min();
        for (const ClassOccurrence& occurrence : occurrences) {
            earliest = std::min(earliest, minuteOfDay(occurrence.start, calendar));
            latest = std::max(latest, minuteOfDay(occurrence.end, calendar));
        }
        lower = std::min(earliest / 60 * 60, kEarliestGridMinute);
        upper = std::max((latest + 59) / 60 * 60, kLatestGridMinute);
    }
    return {lower, upper};
}

} // namespace fw
