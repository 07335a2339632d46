/*
 * Boils the dates a task or assessment may carry down to one, then sorts, filters or counts by it.
 * openCourseTasks orders by taskSortDate, while tasksDueWithinWeek follows a shorter chain of its
 * own that reads neither calendarEventStart() nor "external_open_at", and tests the result with
 * isWithinNextWeek. Texts that parseDate cannot read fall through to the next source.
 */
#include "task_ordering.h"

#include "academic_dates.h"

#include <algorithm>
#include <vector>

namespace fw {

QDateTime taskSortDate(const TaskItem& task, const Clock& clock)
{
    if (const auto start = task.calendarEventStart())
        return *start;
    if (!task.isUnverifiedCalendarEvent()) {
        if (const auto due = parseDate(stringValue(task.data, "due_at_utc")))
            return *due;
    }
    if (const auto opens = parseDate(stringValue(task.data, "external_open_at")))
        return *opens;
    if (const auto local = localDueDate(task.data, clock))
        return *local;
    return distantFutureDate();
}

QList<TaskItem> openCourseTasks(const QList<TaskItem>& tasks, const Json& course, const Clock& clock)
{
    const QString courseCode = stringValue(course, "course_code");
    // Each sort date is worked out once, not in every comparison.
    std::vector<std::pair<QDateTime, const TaskItem*>> keyed;
    for (const TaskItem& task : tasks) {
        // The stored pointers refer into `tasks`, which is not changed before the copies are made
        // below.
        if (stringValue(task.data, "course_code") == courseCode && !task.isResolved())
            keyed.emplace_back(taskSortDate(task, clock), &task);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<TaskItem> open;
    open.reserve(static_cast<qsizetype>(keyed.size()));
    for (const auto& [date, task] : keyed)
        open.append(*task);
    return open;
}

bool isWithinNextWeek(const QDateTime& date, const QDateTime& now, const AcademicCalendar& calendar)
{
    const auto limit = calendar.addingDays(now, 7);
    if (!limit)
        return false;
    return now <= date && date <= *limit;
}

int tasksDueWithinWeek(const QList<TaskItem>& tasks, const Clock& clock)
{
    // Read once, so every task is measured against the same instant.
    const QDateTime now = clock.now();
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    int count = 0;
    for (const TaskItem& task : tasks) {
        std::optional<QDateTime> due;
        if (!task.isUnverifiedCalendarEvent())
            due = parseDate(stringValue(task.data, "due_at_utc"));
        if (!due)
            due = localDueDate(task.data, clock);
        // Both ends count: at 14:00 on 5 March, a task due at 14:00 on 12 March is counted and one
        // due at 14:01 that day is not.
        if (due && isWithinNextWeek(*due, now, calendar) && !task.isResolved())
            ++count;
    }
    return count;
}

bool isUpcomingApplicableItem(const Json& item, const std::optional<Json>& course, const Clock& clock)
{
    if (stringValue(item, "status") == u"cancelled")
        return false;
    if (stringValue(item, "applicability") != u"applicable")
        return false;
    if (course && intValue(item, "course_id") != intValue(*course, "canvas_course_id"))
        return false;
    QDateTime date = distantFutureDate();
    // The end comes first, so an exam that began an hour ago and ends in an hour is still
    // upcoming.
    for (const std::string_view key : {"end_at", "start_at", "due_at"}) {
        if (const auto parsed = parseDate(stringValue(item, key))) {
            date = *parsed;
            break;
        }
    }
    return date >= clock.now();
}

} // namespace fw
