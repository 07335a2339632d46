#pragma once

// The one date by which tasks are ordered, the seven-day window, and the
// filters behind course rows and upcoming-assessment lists. Everything is
// computed on demand from the lists given; nothing is stored.

#include "academic_calendar.h"
#include "json_document.h"
#include "platform/clock.h"
#include "task_item.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace fw {

// The first that exists of: calendarEventStart(); the parsed "due_at_utc"
// (not for an unverified calendar event); the parsed "external_open_at";
// localDueDate(); the distant future, so undated tasks sort last.
QDateTime taskSortDate(const TaskItem& task, const Clock& clock = Clock::current());

// The open tasks of a course, in date order: tasks whose "course_code"
// equals the course's (two missing codes match) and that are not resolved,
// stably sorted by taskSortDate (ties keep the order of `tasks`).
QList<TaskItem> openCourseTasks(const QList<TaskItem>& tasks, const Json& course,
                                const Clock& clock = Clock::current());

// now <= date <= now plus seven calendar days (so across a daylight-saving
// change the window is an hour shorter or longer than 604800 seconds); false
// when the calendar cannot form the limit.
bool isWithinNextWeek(const QDateTime& date, const QDateTime& now, const AcademicCalendar& calendar);

// How many unresolved tasks fall due within the next week: the due date is
// the parsed "due_at_utc" (never for an unverified calendar event), else
// localDueDate(). Undated tasks and tasks due before now never count.
int tasksDueWithinWeek(const QList<TaskItem>& tasks, const Clock& clock = Clock::current());

// Whether an assessment row belongs in an upcoming list: not "cancelled",
// "applicability" exactly "applicable", of the given course when one is
// given (the item's integer "course_id" equals the course's integer
// "canvas_course_id", two absent values counting as equal), and its first
// parsable date of "end_at", "start_at", "due_at" (else the distant future)
// not earlier than now.
bool isUpcomingApplicableItem(const Json& item, const std::optional<Json>& course,
                              const Clock& clock = Clock::current());

} // namespace fw
