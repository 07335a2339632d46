/*
 * Places dates and classes on a week grid. The week functions step back from a date to its Monday
 * and count calendar days from there; the others turn instants into minutes of the day, order
 * classes, share overlapping ones out among lanes and find the hours the grid spans. assignLanes
 * relies on its input being sorted by start, as occurrenceOrder does.
 */
#include "schedule_week.h"

#include "icu_text.h"

#include <unicode/calendar.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>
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
    // ICU counts Sunday as 1, so (weekday + 5) % 7 is the number of days since Monday: Monday 2
    // gives 0, Wednesday 4 gives 2, Sunday 1 gives 6.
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
        // Each day is counted from Monday, not from the day before, and a day the calendar cannot
        // give is left out, so the list can be shorter than seven.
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
    // Taken first, the longer class gets the lower lane in assignLanes.
    if (a.end != b.end)
        return a.end > b.end;
    return stringValue(a.record, "id") < stringValue(b.record, "id");
}

QList<TimetablePlacement> assignLanes(QList<ClassOccurrence> cluster)
{
    // Each class takes the lowest lane whose last class has ended. The
    // cluster comes in order of start, so a lane once free stays free until
    // taken: the lanes still busy wait by end time, the free ones by index.
    // Searching every lane per class instead took minutes for a timetable
    // of many thousand overlapping meetings.
    using BusyLane = std::pair<QDateTime, int>;
    // priority_queue keeps the greatest item on top, so the comparison is reversed to bring up the
    // lane that ends soonest.
    const auto endsLater = [](const BusyLane& a, const BusyLane& b) { return b.first < a.first; };
    std::priority_queue<BusyLane, std::vector<BusyLane>, decltype(endsLater)> busy(endsLater);
    std::priority_queue<int, std::vector<int>, std::greater<>> free;
    int laneCount = 0;
    QList<int> lanes;
    lanes.reserve(cluster.size());
    for (const ClassOccurrence& occurrence : cluster) {
        // With A 9:00-11:00, B 9:00-10:00 and C 10:00-12:00, A takes lane 0 and B lane 1; B has
        // ended by C's start, so lane 1 is free again and C takes it, leaving laneCount at 2.
        while (!busy.empty() && busy.top().first <= occurrence.start) {
            free.push(busy.top().second);
            busy.pop();
        }
        int lane = laneCount;
        if (!free.empty()) {
            lane = free.top();
            free.pop();
        } else {
            ++laneCount;
        }
        busy.emplace(occurrence.end, lane);
        lanes.append(lane);
    }
    QList<TimetablePlacement> placements;
    placements.reserve(cluster.size());
    // A second pass is needed because laneCount is final only after the last class; the classes
    // are moved out here, once their times are no longer read.
    for (qsizetype i = 0; i < cluster.size(); ++i)
        placements.append(TimetablePlacement{std::move(cluster[i]), lanes[i], laneCount});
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
        // Rounds down and up to whole hours: 08:20 is 500 and gives 480, 20:15 is 1215 and gives
        // 1260, while an end on the hour such as 1260 stays 1260.
        lower = std::min(earliest / 60 * 60, kEarliestGridMinute);
        upper = std::max((latest + 59) / 60 * 60, kLatestGridMinute);
    }
    return {lower, upper};
}

} // namespace fw
