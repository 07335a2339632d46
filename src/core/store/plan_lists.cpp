/*
 * Builds the pieces of the day plan from engine rows and the user's completion records. Rows are
 * filtered by course and applicability, wrapped as tasks and given grading fields; completion
 * records are then laid over tasks, used to bring back marked ones, or used to find reopened ones.
 * The functions return new lists and leave the store unchanged. pendingReopenTasks compares
 * against the store's main, side and upcoming lists, so these must be set before it is called.
 */
#include "plan_lists.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"

#include <QUrl>

namespace fw {
namespace {

const QString kUserCompleted = QStringLiteral("user_completed");
const QString kIgnored = QStringLiteral("ignored");
const QString kPending = QStringLiteral("pending");
// The completion method of every mark the user made.
const QString kManualMark = QStringLiteral("手动标记");

std::optional<std::int64_t> integerKey(const Json& row, std::string_view key)
{
    return intValue(row, key);
}

// The record's revision must be newer than the one the engine already
// applied, so a stale mark never overrides a later engine state.
bool revisionAllows(const Json& task, const Json& record)
{
    // A record without a revision counts as 0. With applied revision 3, a record at 4 passes and
    // one at 3 does not; with no applied revision the record needs at least 1.
    const std::int64_t revision = intValue(record, "revision").value_or(0);
    if (const auto applied = intValue(task, "completion_record_revision"))
        return *applied < revision;
    return revision >= 1;
}

// The pointer is into `records` and lasts only as long as that document stays unchanged. It is
// null when the document or the entry is not an object, or the identity has no entry.
const Json* recordFor(const Json& records, const QString& identity)
{
    if (!records.is_object())
        return nullptr;
    const auto it = records.find(identity.toStdString());
    if (it == records.end() || !it->is_object())
        return nullptr;
    return &*it;
}

void setText(Json& document, const char* key, const QString& value)
{
    document[key] = value.toStdString();
}

} // namespace

// Works out the calendar and day key on each call; loops over many tasks should build one
// DueTodayTest instead.
bool isDueToday(const TaskItem& task, const QDateTime& date, const WhistleStore& store)
{
    return DueTodayTest(date, store)(task);
}

// m_day is computed from m_calendar, and members are initialised in the order of their
// declaration, so m_calendar must stay declared before m_day.
DueTodayTest::DueTodayTest(const QDateTime& date, const WhistleStore& store)
    : m_calendar(AcademicCalendar::forClock(store.clock())), m_date(date), m_day(calendarDayKey(date, m_calendar))
{
}

// Any one of several routes is enough, but all of them, the scheduled and urgent ones included,
// first need a trusted due date.
bool DueTodayTest::operator()(const TaskItem& task) const
{
    const AcademicCalendar& calendar = m_calendar;
    const QDateTime& date = m_date;
    const QString& day = m_day;
    const Json& data = task.data;
    if (!task.hasTrustedDueDate())
        return false;
    // A recommended deadline does not make a task due today by itself, though the scheduling,
    // session and urgent routes below still can.
    if (stringValue(data, "deadline_type") != QStringLiteral("recommended")) {
        // The exact instant of an unverified calendar event is passed over, but its
        // "due_date_local" is still compared below.
        if (!task.isUnverifiedCalendarEvent()) {
            if (const auto due = parseDate(stringValue(data, "due_at_utc")); due && calendar.isSameDay(*due, date))
                return true;
        }
        if (stringValue(data, "due_date_local") == day)
            return true;
    }
    if (stringValue(data, "scheduled_date") == day)
        return true;
    if (stringValue(data, "scheduled_for_today") == day)
        return true;
    if (strictBoolValue(member(data, "required"))) {
        if (const auto before = parseDate(stringValue(data, "due_before_session")); before && calendar.isSameDay(*before, date))
            return true;
        static const QStringList sessionTypes{QStringLiteral("in_class_task"), QStringLiteral("classroom_quiz"),
                                              QStringLiteral("exam_preparation"), QStringLiteral("preparation")};
        // A session today counts only with all three: the date, a non-empty session id and one of
        // the listed types.
        if (stringValue(data, "session_date") == day && !stringValue(data, "session_id").isEmpty()
            && sessionTypes.contains(stringValue(data, "type")))
            return true;
    }
    // The last route: the task must be urgent today, require action and offer a link to act on,
    // either any "source_url" or a valid web "canvas_url".
    if (stringValue(data, "urgent_action_date") != day)
        return false;
    if (!strictBoolValue(member(data, "action_required")))
        return false;
    if (!stringValue(data, "source_url").isEmpty())
        return true;
    // The scheme must be exactly "https" or "http" as written: QUrl would
    // fold "HTTPS" to lower case.
    const QString text = stringValue(data, "canvas_url");
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (text.startsWith(QStringLiteral("https:")) || text.startsWith(QStringLiteral("http:")));
}

JsonList visibleCourseRows(const JsonList& rows, const WhistleStore& store)
{
    JsonList kept;
    for (const Json& row : rows) {
        // "course_id" is consulted only when "canvas_course_id" gives no integer. With neither,
        // isCourseHidden receives an empty value and decides.
        auto course = integerKey(row, "canvas_course_id");
        if (!course)
            course = integerKey(row, "course_id");
        if (!store.isCourseHidden(course))
            kept.push_back(row);
    }
    return kept;
}

JsonList visibleCourseIDRows(const JsonList& rows, const WhistleStore& store)
{
    JsonList kept;
    for (const Json& row : rows) {
        if (!store.isCourseHidden(integerKey(row, "course_id")))
            kept.push_back(row);
    }
    return kept;
}

TaskList planRows(const Json& document, std::string_view key)
{
    TaskList rows;
    for (const Json& row : dictionaryArrayValue(document, key))
        rows.append(TaskItem{row});
    return rows;
}

std::map<QString, const Json*> actionItemsByIdentity(const JsonList& items)
{
    std::map<QString, const Json*> byIdentity;
    // Uses the same identity function as the lookup in mergeGradingFields; the two must stay alike
    // or no row finds its item.
    for (const Json& item : items)
        byIdentity.try_emplace(taskIdentityKey(item), &item);
    return byIdentity;
}

TaskList mergeGradingFields(const TaskList& rows, const std::map<QString, const Json*>& items)
{
    static const char* const gradingKeys[] = {"grading_significance", "grade_status", "score", "points_possible"};
    TaskList merged;
    for (const TaskItem& row : rows) {
        TaskItem copy = row;
        const auto it = items.find(taskIdentityKey(row.data));
        if (it != items.end()) {
            // An item's value replaces the row's, while a key the item lacks leaves the row's own
            // value standing.
            for (const char* key : gradingKeys) {
                if (const Json* value = member(*it->second, key))
                    copy.data[key] = *value;
            }
        }
        merged.append(copy);
    }
    return merged;
}

JsonList applicableItems(JsonList items)
{
    // A hidden task from an announcement must be explicitly "applicable", so one without the key
    // is dropped. Items of other types stay unless marked "not_applicable".
    std::erase_if(items, [](const Json& item) {
        const std::string applicability = stdStringValue(item, "applicability");
        if (applicability == "not_applicable")
            return true;
        return stdStringValue(item, "type") == "announcement_hidden_task" && applicability != "applicable";
    });
    return items;
}

TaskList applyCompletionRecords(TaskList tasks, const Json& records)
{
    // States that a user's mark may not replace, whatever its revision.
    static const QStringList protectedStates{QStringLiteral("verified_completed"), QStringLiteral("verified_submitted"),
                                             QStringLiteral("not_applicable")};
    // Read through a const view and write only the marked tasks, so a list
    // shared with the store is copied only when a record applies.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TaskItem& task = std::as_const(tasks)[i];
        const Json* record = recordFor(records, stringValue(task.data, "completion_identity"));
        const QString state = record ? stringValue(*record, "state") : QString();
        // Every condition must hold. Where manual completion is not allowed, "user_completed" is
        // refused but "ignored" and "pending" still pass. The fingerprints must match, so a mark
        // made against a different source is not carried over.
        const bool applies = record
            && (lenientBoolValue(task.data, "manual_completion_allowed") || state == kIgnored || state == kPending)
            && stringValue(*record, "source_fingerprint") == stringValue(task.data, "completion_source_fingerprint")
            && revisionAllows(task.data, *record)
            && !protectedStates.contains(stringValue(task.data, "completion_state"));
        if (!applies)
            continue;
        const QString resolved = stringValue(*record, "resolved_state");
        // Method and time follow the record's own state, not the resolved one: an "ignored" record
        // blanks both, whatever "resolved_state" says.
        const bool completed = state == kUserCompleted;
        const QString completedAt = completed ? stringValue(*record, "updated_at") : QString();
        // Everything needed from `task` is read before this line, since the non-const index may
        // detach the list and leave that reference on the old storage.
        Json& marked = tasks[i].data.edit();
        setText(marked, "completion_state", resolved.isEmpty() ? state : resolved);
        setText(marked, "completion_method", completed ? kManualMark : QString());
        setText(marked, "completion_completed_at", completedAt);
    }
    return tasks;
}

TaskList restoredMarkedTasks(const TaskList& tasks, const Json& records)
{
    TaskList restored;
    if (!records.is_object())
        return restored;
    // The document is keyed by completion identity, so each key is compared with the tasks'
    // identities and aliases below.
    for (auto it = records.begin(); it != records.end(); ++it) {
        const Json& record = it.value();
        if (!record.is_object())
            continue;
        const QString state = stringValue(record, "state");
        if (state != kUserCompleted && state != kIgnored)
            continue;
        const QString key = QString::fromStdString(it.key());
        bool listed = false;
        for (const TaskItem& task : tasks) {
            if (stringValue(task.data, "completion_identity") == key) {
                listed = true;
                break;
            }
            // A task may now be listed under a new identity and name the old one as an alias;
            // restoring it as well would show it twice.
            const Json* aliases = member(task.data, "completion_aliases");
            if (aliases && aliases->is_array()) {
                for (const Json& alias : *aliases) {
                    if (alias.is_string() && QString::fromStdString(alias.get<std::string>()) == key) {
                        listed = true;
                        break;
                    }
                }
            }
            if (listed)
                break;
        }
        // Without a stored copy of the task there is nothing to rebuild it from, so the record is
        // skipped.
        const Json* copy = member(record, "task");
        if (listed || !copy || !copy->is_object())
            continue;
        Json task = *copy;
        // The record's state and time replace whatever the stored copy held.
        setText(task, "completion_state", state);
        setText(task, "completion_method", kManualMark);
        setText(task, "completion_completed_at", stringValue(record, "updated_at"));
        restored.append(TaskItem{std::move(task)});
    }
    return restored;
}

TaskList pendingReopenTasks(const TaskList& tasks, const Json& records, const WhistleStore& store)
{
    TaskList selected;
    // Plan membership is judged by task id, while the records below are looked up by completion
    // identity.
    auto inPlan = [&store](const QString& id) {
        for (const TaskList* list : {&store.main(), &store.side(), &store.upcoming()}) {
            for (const TaskItem& entry : *list) {
                if (entry.id() == id)
                    return true;
            }
        }
        return false;
    };
    for (const TaskItem& task : tasks) {
        // A task that still counts as resolved stays out even when its record says "pending".
        if (task.isResolved())
            continue;
        const Json* record = recordFor(records, stringValue(task.data, "completion_identity"));
        if (!record || stringValue(*record, "state") != kPending)
            continue;
        if (stringValue(*record, "source_fingerprint") != stringValue(task.data, "completion_source_fingerprint"))
            continue;
        // Once the task's applied revision has caught up with the record, say 5 and 5, the reopen
        // is no longer waiting and the task is left out.
        if (!revisionAllows(task.data, *record) || inPlan(task.id()))
            continue;
        selected.append(task);
    }
    return selected;
}

} // namespace fw
