/*
 * Derives identity, due-date trust and completion from a task's JSON document on each call, and
 * refreshes plan lists against live tasks. Two separate keys come out of it: the row id matches
 * list entries to tasks, while the identity key prefers a stored completion identity and otherwise
 * joins a course and an item value. The refresh matches on the row id, then uses the resolved and
 * calendar-event checks to choose which live task may update an entry.
 */
#include "task_item.h"

#include "academic_dates.h"

#include <cmath>

namespace fw {
namespace {

// The textual form of an identity value. Engines write integers or strings;
// the other forms only need to be stable across loads.
QString identityText(const Json& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    // is_number_integer() is also true for unsigned values, so they are excluded here and read as
    // uint64 below; values above the int64 maximum would otherwise print wrongly.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_float()) {
        // A whole float must give the same text as the integer, so 678.0 becomes "678". A float
        // with no whole value falls through to dump().
        if (const auto whole = lenientInt(value))
            return QString::number(*whole);
    }
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return toQString(value.dump());
}

} // namespace

QString TaskItem::id() const
{
    const QString courseCode = stringValue(data, "course_code");
    const QString official = stringValue(data, "official_requirement_id");
    if (!official.isEmpty())
        return courseCode + QStringLiteral(":official-schedule:") + official;
    const QString external = stringValue(data, "external_task_id");
    if (!external.isEmpty())
        return courseCode + u':' + external;
    QString item = stringValue(data, "title");
    for (const std::string_view key :
         {"canvas_assignment_id", "canvas_quiz_id", "canvas_announcement_id", "canvas_plannable_id"}) {
        // The first key holding an integer replaces the title and ends the search, so the order of
        // the keys is part of the id.
        if (const auto number = intValue(data, key)) {
            item = QString::number(*number);
            break;
        }
    }
    return courseCode + u':' + stringValue(data, "type") + u':' + item;
}

bool isUnverifiedCalendarEvent(const Json& task)
{
    return stdStringValue(task, "type") == "calendar_event" && !intValue(task, "canvas_assignment_id")
           && !intValue(task, "canvas_quiz_id") && !lenientBoolValue(task, "task_actionable");
}

bool TaskItem::isUnverifiedCalendarEvent() const
{
    // The fw:: is required: inside the class the member's name hides the free function.
    return fw::isUnverifiedCalendarEvent(data);
}

std::optional<QDateTime> TaskItem::calendarEventStart() const
{
    if (!isUnverifiedCalendarEvent())
        return std::nullopt;
    const QString start = stringValue(data, "start_at");
    // Only an empty start_at falls back to due_at_utc; a non-empty one that fails to parse does
    // not.
    return parseDate(start.isEmpty() ? stringValue(data, "due_at_utc") : start);
}

bool TaskItem::hasTrustedDueDate() const
{
    if (isUnverifiedCalendarEvent())
        return false;
    // Only an explicit false counts against the task; a missing or
    // unconvertible value does not.
    const Json* actionable = member(data, "task_actionable");
    // Comparing with false matters: an empty optional is not equal to false, whereas negating it
    // would also reject unconvertible values.
    if (actionable && lenientBool(*actionable) == false)
        return false;
    return !lenientBoolValue(data, "due_date_conflict");
}

bool isResolvedCompletionState(const QString& state)
{
    return state == u"user_completed" || state == u"verified_completed" || state == u"verified_submitted"
           || state == u"ignored" || state == u"not_applicable";
}

bool TaskItem::isResolved() const
{
    const QString state = stringValue(data, "completion_state");
    // A non-empty state decides alone, so an unlisted state leaves the task open even if Canvas
    // reports it submitted.
    if (!state.isEmpty())
        return isResolvedCompletionState(state);
    const QString status = stringValue(objectValue(data, "canvas_submission"), "canvas_status");
    return status == u"submitted" || status == u"excused";
}

QString TaskItem::completionIdentity() const
{
    return stringValue(data, "completion_identity");
}

QString taskIdentityKey(const Json& document)
{
    const QString identity = stringValue(document, "completion_identity");
    if (!identity.isEmpty())
        return identity;
    QString course;
    for (const std::string_view key : {"canvas_course_id", "course_id"}) {
        // Presence ends the search, even for null: a null canvas_course_id yields "null" and
        // course_id is not consulted. With course 12 and assignment 678.0 the key is "12:678".
        if (const Json* value = member(document, key)) {
            course = identityText(*value);
            break;
        }
    }
    QString item;
    // Tracked apart from the text because a present but empty string must not fall back to the
    // title.
    bool found = false;
    for (const std::string_view key : {"canvas_assignment_id", "session_id", "id"}) {
        if (const Json* value = member(document, key)) {
            item = identityText(*value);
            found = true;
            break;
        }
    }
    if (!found)
        item = stringValue(document, "title");
    return course + u':' + item;
}

QList<TaskItem> refreshTaskListEntries(const QList<TaskItem>& entries, const QList<TaskItem>& tasks,
                                       const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden)
{
    if (entries.isEmpty())
        return {};
    QStringList taskIds;
    taskIds.reserve(tasks.size());
    for (const TaskItem& task : tasks)
        taskIds.append(task.id());
    return refreshTaskListEntries(entries, tasks, taskIds, isCourseHidden);
}

QList<TaskItem> refreshTaskListEntries(const QList<TaskItem>& entries, const QList<TaskItem>& tasks,
                                       const QStringList& taskIds,
                                       const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden)
{
    QList<TaskItem> kept;
    for (const TaskItem& entry : entries) {
        const QString id = entry.id();
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            const TaskItem& task = tasks[i];
            // taskIds is indexed in step with tasks and must be at least as long. A rejected task
            // does not drop the entry, since a later task with the same id may still qualify.
            if (taskIds[i] != id || task.isResolved() || task.isUnverifiedCalendarEvent()
                || isCourseHidden(intValue(task.data, "canvas_course_id")))
                continue;
            TaskItem merged = entry;
            Json& document = merged.data.edit();
            // update() throws on values such as arrays, so a non-object entry starts again from an
            // empty object.
            if (!document.is_object())
                document = Json::object();
            // The merge is shallow: {"title":"A","rank":1} updated with {"title":"B"} keeps rank
            // and takes "B", but a nested object is replaced whole.
            if (task.data->is_object())
                document.update(*task.data);
            kept.append(std::move(merged));
            break;
        }
    }
    return kept;
}

} // namespace fw
