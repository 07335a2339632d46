#pragma once

// The item types through which the engine's documents reach the interface.
//
// None of them is decoded into fixed fields: each wraps one JSON document
// and every property is computed from its keys when asked, so a key the
// engine adds or leaves out never breaks a reader. A task has two
// identities: TaskItem::id() tells rows of a list apart, taskIdentityKey()
// is what completion records, the activity feed and the temporal index
// find it by.

#include "assessment_item.h"
#include "course_item.h"
#include "json_document.h"
#include "shared_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// One task row of the engine's plan documents, as merged and overlaid by the
// document application.
struct TaskItem {
    // Shared with every copy of the item (lists, the temporal index, pages)
    // until one of them changes it.
    SharedJson data;

    // The row identity:
    //   course_code ":official-schedule:" official_requirement_id, when that is non-empty;
    //   else course_code ":" external_task_id, when that is non-empty;
    //   else course_code ":" type ":" and the first integer of canvas_assignment_id,
    //   canvas_quiz_id, canvas_announcement_id, canvas_plannable_id in decimal,
    //   or the title when none holds an integer.
    QString id() const;

    // A "calendar_event" with neither an integer canvas_assignment_id nor
    // canvas_quiz_id and without task_actionable true: its time is the
    // calendar's word only.
    bool isUnverifiedCalendarEvent() const;
    // For an unverified calendar event: "start_at" parsed when non-empty,
    // else "due_at_utc" parsed. Absent for every other task.
    std::optional<QDateTime> calendarEventStart() const;
    // False for an unverified calendar event, when task_actionable is false
    // or due_date_conflict is true; true otherwise.
    bool hasTrustedDueDate() const;
    // With a non-empty completion_state: true exactly for "user_completed",
    // "verified_completed", "verified_submitted", "ignored", "not_applicable".
    // Without one: true when canvas_submission.canvas_status is "submitted"
    // or "excused".
    bool isResolved() const;
    // The string under "completion_identity".
    QString completionIdentity() const;

    friend bool operator==(const TaskItem&, const TaskItem&) = default;
};

// TaskItem::isUnverifiedCalendarEvent of a task document, without copying
// it into an item.
bool isUnverifiedCalendarEvent(const Json& task);

// Whether a completion state counts as resolved (see TaskItem::isResolved).
bool isResolvedCompletionState(const QString& state);

// The identity key of a task, announcement or session row: its non-empty
// "completion_identity" unchanged; otherwise course part ":" item part, where
// the course part is the value of "canvas_course_id", else "course_id", else
// empty, and the item part the value of "canvas_assignment_id", else
// "session_id", else "id", else the title text. A key counts when present
// whatever its type; strings are written verbatim, integers (also 678.0) in
// decimal, booleans as true/false, null as null, anything else as compact
// JSON with sorted keys.
QString taskIdentityKey(const Json& document);

// Keeps the entries of one plan list that still have an open live task, in
// their order: for each entry, the first task of `tasks` with the same id()
// that is neither resolved nor an unverified calendar event and whose
// integer "canvas_course_id" (absent when not an integer) is not hidden.
// The kept entry is the entry's document merged with that task's, the
// task's values winning. Entries without such a task are dropped.
QList<TaskItem> refreshTaskListEntries(const QList<TaskItem>& entries, const QList<TaskItem>& tasks,
                                       const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden);
// The same with the tasks' id() worked out beforehand (taskIds[i] is
// tasks[i].id()), for callers that refresh several lists against one set of
// tasks.
QList<TaskItem> refreshTaskListEntries(const QList<TaskItem>& entries, const QList<TaskItem>& tasks,
                                       const QStringList& taskIds,
                                       const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden);

// The same over a store's current tasks and hidden courses.
template <typename Store>
    requires requires(const Store& store) {
        { store.tasks() } -> std::convertible_to<QList<TaskItem>>;
        { store.isCourseHidden(std::optional<std::int64_t>()) } -> std::convertible_to<bool>;
    }
QList<TaskItem> refreshTaskListEntries(const QList<TaskItem>& entries, const Store& store)
{
    return refreshTaskListEntries(entries, store.tasks(),
                                  [&store](std::optional<std::int64_t> course) { return store.isCourseHidden(course); });
}

} // namespace fw
