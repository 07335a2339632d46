#pragma once

#include "core/json_document.h"
#include "core/shared_json.h"
#include "core/task_item.h"

#include <QString>
#include <map>

namespace fw {

class AcademicCalendar;

// Every known task, current or historical, filed under the calendar days it
// belongs to, so a day view shows the tasks of any date without searching.
struct TemporalAcademicIndex {
    // Day key ("yyyy-MM-dd") -> the task documents of that day, ordered by
    // "due_at_utc" text, then identity key. A row is shared with the task
    // or history row it equals, and among the days it is filed under.
    std::map<QString, SharedJsonList> days;
    // Task documents in the index, each counted once however many days it
    // is filed under (also one filed under none).
    int count = 0;

    bool operator==(const TemporalAcademicIndex&) const = default;
};

// Merges the current task documents into the history rows (a task replaces
// the row that refers to the same task) and files every row under its days
// in the calendar: its due day (or the calendar event's start day), its
// scheduled and session days, and for a required task the day of the
// session it must precede.
TemporalAcademicIndex buildTemporalIndex(const SharedJsonList& historyRows, const QList<TaskItem>& tasks,
                                         const AcademicCalendar& calendar);
// The same over plain documents.
TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks,
                                         const AcademicCalendar& calendar);
// Both in the academic calendar of the process clock, which is the store's
// clock in the application and in tests that install a fake clock.
TemporalAcademicIndex buildTemporalIndex(const SharedJsonList& historyRows, const QList<TaskItem>& tasks);
TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks);

} // namespace fw
