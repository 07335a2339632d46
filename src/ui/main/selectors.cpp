/*
 * Picks out the tasks, assessments and class sessions that the main views show, by filtering JSON
 * documents. The session functions build on one another: todaySessionsWithOpenRequirements asks
 * sessionHasOpenRequirement about each session, which checks its items against the tasks through
 * isSettled. matchingRequiredEventIntelligence uses the same check on plain task documents, with a
 * resolved test supplied by the caller. The functions change none of their arguments, and the
 * lists they return keep the input order.
 */
#include "selectors.h"

#include "core/academic_dates.h"
#include "core/task_ordering.h"

namespace fw {
namespace {

// Two missing or non-integer values count as equal, so a task and a session that both lack a
// course id still match.
bool optionallyEqual(const Json& a, std::string_view keyA, const Json& b, std::string_view keyB)
{
    return optionalInteger(a, keyA) == optionalInteger(b, keyB);
}

// The two overloads let isSettled run over either kind of task. Both return a reference into the
// argument, which must outlive its use.
const Json& documentOf(const TaskItem& task)
{
    return task.data;
}

const Json& documentOf(const Json& task)
{
    return task;
}

// Whether a resolved task with the item's assignment settles the item. An
// item without an integer "assignment_id" is never settled. The Today list
// passes the store's tasks with their own resolved test, the focus model
// plain task documents with its test.
template <typename Tasks, typename Resolved>
bool isSettled(const Json& item, const Json& session, const Tasks& tasks, const Resolved& resolved)
{
    const auto assignment = optionalInteger(item, "assignment_id");
    if (!assignment)
        return false;
    for (const auto& task : tasks) {
        const Json& data = documentOf(task);
        // The assignment is known to hold a value here, so a task without an assignment id cannot
        // match. The course is compared as well, and the resolved test runs only on tasks that
        // match both.
        if (optionalInteger(data, "canvas_assignment_id") == assignment
            && optionallyEqual(data, "canvas_course_id", session, "course_id") && resolved(task))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::int64_t> optionalInteger(const Json& document, std::string_view key)
{
    return strictIntValue(member(document, key));
}

QList<TaskItem> visibleTasks(const QList<TaskItem>& tasks, const CourseHiddenTest& isCourseHidden)
{
    QList<TaskItem> visible;
    for (const TaskItem& task : tasks) {
        const auto course = optionalInteger(task.data, "canvas_course_id");
        // Hiding works by course, so a task without a usable course id stays visible.
        if (!course || !isCourseHidden(*course))
            visible.append(task);
    }
    return visible;
}

QList<AssessmentItem> assessmentsForCourse(const QList<AssessmentItem>& assessments, const std::optional<Json>& course)
{
    QList<AssessmentItem> upcoming;
    for (const AssessmentItem& assessment : assessments) {
        if (isUpcomingApplicableItem(assessment.data, course))
            upcoming.append(assessment);
    }
    return upcoming;
}

bool isCompletedToday(const Json& task, const QDateTime& now, const AcademicCalendar& calendar)
{
    const QString state = stringValue(task, "completion_state");
    if (state != u"user_completed" && state != u"verified_completed" && state != u"verified_submitted")
        return false;
    // A finished task whose completion time is missing or cannot be read does not count as
    // completed today.
    const auto completed = parseDate(stringValue(task, "completion_completed_at"));
    return completed && calendar.isSameDay(*completed, now);
}

std::optional<TaskItem> taskForActivity(const ActivityItem& item, const QList<TaskItem>& tasks)
{
    // The feed item's identity is optional: a null text is no identity, while
    // an empty one still matches a task without "completion_identity".
    if (item.taskIdentity.isNull())
        return std::nullopt;
    // If several tasks share the identity, the first in the list is returned.
    for (const TaskItem& task : tasks) {
        if (stringValue(task.data, "completion_identity") == item.taskIdentity)
            return task;
    }
    return std::nullopt;
}

bool sessionHasOpenRequirement(const Json& session, const QList<TaskItem>& tasks, const QDateTime& now,
                               const AcademicCalendar& calendar)
{
    if (stringValue(session, "status") == u"cancelled")
        return false;
    const auto start = parseDate(stringValue(session, "start_at"));
    const auto end = parseDate(stringValue(session, "end_at"));
    // Both times must be readable, the session must start today, and it must not be over: one
    // ending exactly now is already out, while one in progress still counts.
    if (!start || !end || !calendar.isSameDay(*start, now) || !(*end > now))
        return false;
    JsonList items = dictionaryArrayValue(session, "pre_class_items");
    const JsonList inClass = dictionaryArrayValue(session, "in_class_items");
    items.insert(items.end(), inClass.begin(), inClass.end());
    for (const Json& item : items) {
        if (stringValue(item, "intelligence_type") != u"specific_event" || stringValue(item, "confidence") != u"high")
            continue;
        // Only an explicit "recommended" rules an item out here; one that says nothing about being
        // required still counts. matchingRequiredEventIntelligence is stricter and wants the
        // requirement stated.
        if (stringValue(item, "required") == u"recommended" || lenientBoolValue(item, "needs_user_confirmation"))
            continue;
        // One unsettled item is enough. An item without an assignment id cannot be settled by a
        // task, so it keeps the session listed until the session ends.
        if (!isSettled(item, session, tasks, [](const TaskItem& task) { return task.isResolved(); }))
            return true;
    }
    return false;
}

QList<SessionSelection> todaySessionsWithOpenRequirements(const Json& confirmedClassSessions,
                                                          const QList<TaskItem>& tasks, const QDateTime& now,
                                                          const AcademicCalendar& calendar)
{
    QList<SessionSelection> sessions;
    for (const Json& session : dictionaryArrayValue(confirmedClassSessions, "sessions")) {
        if (sessionHasOpenRequirement(session, tasks, now, calendar))
            sessions.append(SessionSelection{session});
    }
    return sessions;
}

std::optional<Json> matchingRequiredEventIntelligence(const JsonList& items, const JsonList& tasks,
                                                      const Json& session, const TaskResolvedTest& isTaskResolved)
{
    for (const Json& item : items) {
        if (stringValue(item, "intelligence_type") != u"specific_event" || stringValue(item, "confidence") != u"high")
            continue;
        if (lenientBoolValue(item, "needs_user_confirmation"))
            continue;
        const QString required = stringValue(item, "required");
        // The requirement may be given as a flag or as one of two words, so both forms are read
        // from the same field.
        if (!lenientBoolValue(item, "required") && required != u"required" && required != u"mandatory")
            continue;
        // The item itself goes through the caller's test first, so one resolved on its own is
        // passed over even when no task carries its assignment.
        if (isTaskResolved(item))
            continue;
        // The first item left open is returned, so the order of the list decides which one is
        // shown.
        if (!isSettled(item, session, tasks, isTaskResolved))
            return item;
    }
    return std::nullopt;
}

} // namespace fw
