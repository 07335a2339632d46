#include "temporal_index.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/task_item.h"

#include <algorithm>
#include <set>

namespace fw {
namespace {

constexpr std::string_view kDueKeys[] = {"due_at_utc", "due_date_toronto", "due_date_local"};

bool listsAlias(const Json& row, const QString& key)
{
    const Json* aliases = member(row, "identity_aliases");
    if (!aliases || !aliases->is_array())
        return false;
    const std::string wanted = key.toStdString();
    return std::any_of(aliases->begin(), aliases->end(),
                       [&](const Json& alias) { return alias.is_string() && alias.get<std::string>() == wanted; });
}

bool sameCanvasAssignment(const Json& task, const Json& row)
{
    const auto taskAssignment = intValue(task, "canvas_assignment_id");
    const auto rowAssignment = intValue(row, "canvas_assignment_id");
    return taskAssignment && rowAssignment && *taskAssignment == *rowAssignment
        && intValue(task, "canvas_course_id") == intValue(row, "canvas_course_id");
}

bool hasDueText(const Json& task)
{
    return std::any_of(std::begin(kDueKeys), std::end(kDueKeys),
                       [&](std::string_view key) { return !stringValue(task, key).isEmpty(); });
}

// The current task over the history row it replaces. A task that lost its
// due fields (a plain refresh that does not repeat them) keeps the dates
// the history knew; a calendar event's dates are never carried over, since
// they are only the calendar's word.
Json mergedRow(const Json& history, const Json& task)
{
    Json merged = history;
    merged.update(task);
    if (!TaskItem{task}.isUnverifiedCalendarEvent() && !hasDueText(task)) {
        for (const std::string_view key : kDueKeys) {
            if (const Json* value = member(history, key))
                merged[std::string(key)] = *value;
        }
    }
    return merged;
}

std::set<QString> dayKeysOf(const Json& row, const AcademicCalendar& calendar)
{
    std::set<QString> keys;
    const auto addDate = [&](const QString& text) {
        if (const auto date = parseDate(text))
            keys.insert(calendarDayKey(*date, calendar));
    };
    const auto addText = [&](const QString& text) {
        if (!text.isEmpty())
            keys.insert(text);
    };
    if (TaskItem{row}.isUnverifiedCalendarEvent()) {
        const QString start = stringValue(row, "start_at");
        addDate(start.isEmpty() ? stringValue(row, "due_at_utc") : start);
    } else if (const auto due = parseDate(stringValue(row, "due_at_utc"))) {
        keys.insert(calendarDayKey(*due, calendar));
    } else {
        const QString toronto = stringValue(row, "due_date_toronto");
        addText(toronto.isEmpty() ? stringValue(row, "due_date_local") : toronto);
    }
    addText(stringValue(row, "scheduled_date"));
    addText(stringValue(row, "session_date"));
    if (strictBoolValue(member(row, "required")))
        addDate(stringValue(row, "due_before_session"));
    return keys;
}

} // namespace

TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks,
                                         const AcademicCalendar& calendar)
{
    JsonList rows = historyRows;
    std::vector<QString> rowKeys;
    rowKeys.reserve(rows.size() + tasks.size());
    for (const Json& row : rows)
        rowKeys.push_back(taskIdentityKey(row));

    for (const Json& task : tasks) {
        const QString key = taskIdentityKey(task);
        std::size_t found = rows.size();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rowKeys[i] == key || listsAlias(rows[i], key) || sameCanvasAssignment(task, rows[i])) {
                found = i;
                break;
            }
        }
        if (found < rows.size()) {
            rows[found] = mergedRow(rows[found], task);
            rowKeys[found] = taskIdentityKey(rows[found]);
        } else {
            rows.push_back(task);
            rowKeys.push_back(key);
        }
    }

    // Each day's rows with their sort keys, in row order (the sort is stable).
    struct Entry {
        QString due;
        QString identity;
        const Json* row;
    };
    std::map<QString, std::vector<Entry>> filed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const QString& day : dayKeysOf(rows[i], calendar))
            filed[day].push_back(Entry{stringValue(rows[i], "due_at_utc"), rowKeys[i], &rows[i]});
    }

    TemporalAcademicIndex index;
    index.count = static_cast<int>(rows.size());
    for (auto& [day, entries] : filed) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.due != b.due)
                return a.due < b.due;
            return a.identity < b.identity;
        });
        JsonList& list = index.days[day];
        list.reserve(entries.size());
        for (const Entry& entry : entries)
            list.push_back(*entry.row);
    }
    return index;
}

TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks)
{
    return buildTemporalIndex(historyRows, tasks, AcademicCalendar::current());
}

} // namespace fw
