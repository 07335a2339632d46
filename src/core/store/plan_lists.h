#pragma once

// The load's plan lists: the engine's day plan, its action items and the
// user's completion records combined into today, suggested, upcoming and
// the full task list.

#include "core/academic_calendar.h"
#include "core/json_document.h"
#include "whistle_store.h"

#include <QDateTime>
#include <map>

namespace fw {

// Whether the task belongs to the given day.
bool isDueToday(const TaskItem& task, const QDateTime& date, const WhistleStore& store);

// isDueToday for many tasks against one date, with the calendar and the
// date's day key worked out once.
class DueTodayTest {
public:
    DueTodayTest(const QDateTime& date, const WhistleStore& store);
    bool operator()(const TaskItem& task) const;

private:
    AcademicCalendar m_calendar;
    QDateTime m_date;
    QString m_day;
};

// Rows whose course ("canvas_course_id", else "course_id") is not hidden.
JsonList visibleCourseRows(const JsonList& rows, const WhistleStore& store);
// Rows whose "course_id" course is not hidden.
JsonList visibleCourseIDRows(const JsonList& rows, const WhistleStore& store);

// The rows of a day-plan key as tasks; a value that is not an array of
// objects gives none.
TaskList planRows(const Json& document, std::string_view key);

// Action items by identity key, the first one winning; the pointers are into
// `items`, which must outlive the map.
std::map<QString, const Json*> actionItemsByIdentity(const JsonList& items);
// Copies the grading keys an action item holds onto the plan rows that match it.
TaskList mergeGradingFields(const TaskList& rows, const std::map<QString, const Json*>& items);

// Drops items not applicable to the student.
JsonList applicableItems(JsonList items);
// Overlays the user's completion records onto the tasks.
TaskList applyCompletionRecords(TaskList tasks, const Json& records);
// Tasks the user completed or ignored that the engine no longer lists.
TaskList restoredMarkedTasks(const TaskList& tasks, const Json& records);
// Tasks reopened by a record that stand in no plan list.
TaskList pendingReopenTasks(const TaskList& tasks, const Json& records, const WhistleStore& store);

} // namespace fw
