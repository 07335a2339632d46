#include "temporal_index.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/task_item.h"

#include <algorithm>
#include <set>

namespace fw {
namespace {

constexpr std::string_view kDueKeys[] = {"due_at_utc", "due_date_toronto", "due_date_local"};

bool hasDueText(const Json& task)
{
    return std::any_of(std::begin(kDueKeys), std::end(kDueKeys),
                       [&](std::string_view key) { return !stringValue(task, key).isEmpty(); });
}

// The current task written over the history row it replaces. A task that
// lost its due fields (a plain refresh that does not repeat them) keeps the
// dates the history knew; a calendar event's dates are never carried over,
// since they are only the calendar's word. When the task already holds
// every key of the row, that is the task itself, and it is shared.
SharedJson mergedRow(const SharedJson& row, const SharedJson& task)
{
    std::vector<std::pair<std::string_view, Json>> keptDue;
    if (!isUnverifiedCalendarEvent(task) && !hasDueText(task)) {
        for (const std::string_view key : kDueKeys) {
            if (const Json* value = member(row, key))
                keptDue.emplace_back(key, *value);
        }
    }
    const auto taskHolds = [&task](const auto& entry) { return task->contains(entry.key()); };
    if (keptDue.empty() && task->is_object() && row->is_object()
        && std::all_of(row->items().begin(), row->items().end(), taskHolds))
        return task;
    Json merged = *row;
    merged.update(*task);
    for (auto& [key, value] : keptDue)
        merged[std::string(key)] = std::move(value);
    return merged;
}

// The Canvas assignment a row names: its integer "canvas_assignment_id" and
// its "canvas_course_id" read as an integer (absent on both sides counts as
// the same course).
using AssignmentKey = std::pair<std::int64_t, std::optional<std::int64_t>>;

std::optional<AssignmentKey> assignmentKey(const Json& row)
{
    const auto assignment = intValue(row, "canvas_assignment_id");
    if (!assignment)
        return std::nullopt;
    return AssignmentKey{*assignment, intValue(row, "canvas_course_id")};
}

std::vector<std::string> aliasesOf(const Json& row)
{
    std::vector<std::string> aliases;
    const Json* list = member(row, "identity_aliases");
    if (!list || !list->is_array())
        return aliases;
    for (const Json& alias : *list) {
        if (alias.is_string())
            aliases.push_back(alias.get<std::string>());
    }
    return aliases;
}

// The merged row list while tasks are matched against it. A task replaces
// the first row, in row order, that names it by identity key, lists the key
// among its "identity_aliases" or is the same Canvas assignment. Each way
// of naming a task has its own lookup from the name to the rows that carry
// it, in row order, so a match costs a few lookups instead of a pass over
// every row; a merged row is filed again under its new names.
class RowMatcher {
public:
    explicit RowMatcher(const SharedJsonList& historyRows)
    {
        m_rows.reserve(historyRows.size());
        for (const SharedJson& row : historyRows)
            append(row);
    }

    void add(const SharedJson& task)
    {
        const QString key = taskIdentityKey(task);
        std::size_t found = kNone;
        const auto firstOf = [&found](const auto& lookup, const auto& name) {
            const auto it = lookup.find(name);
            if (it != lookup.end() && !it->second.empty())
                found = std::min(found, *it->second.begin());
        };
        firstOf(m_byKey, key);
        firstOf(m_byAlias, key.toStdString());
        if (const auto assignment = assignmentKey(task))
            firstOf(m_byAssignment, *assignment);
        if (found == kNone) {
            append(task, key);
            return;
        }
        unfile(found);
        m_rows[found] = mergedRow(m_rows[found], task);
        file(found, taskIdentityKey(m_rows[found]));
    }

    const SharedJsonList& rows() const { return m_rows; }
    const QString& keyOf(std::size_t index) const { return m_names[index].key; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Names {
        QString key;
        std::vector<std::string> aliases;
        std::optional<AssignmentKey> assignment;
    };

    void append(const SharedJson& row) { append(row, taskIdentityKey(row)); }
    void append(const SharedJson& row, const QString& key)
    {
        m_rows.push_back(row);
        m_names.emplace_back();
        file(m_rows.size() - 1, key);
    }

    void file(std::size_t index, const QString& key)
    {
        Names& names = m_names[index];
        names = Names{key, aliasesOf(m_rows[index]), assignmentKey(m_rows[index])};
        m_byKey[names.key].insert(index);
        for (const std::string& alias : names.aliases)
            m_byAlias[alias].insert(index);
        if (names.assignment)
            m_byAssignment[*names.assignment].insert(index);
    }

    void unfile(std::size_t index)
    {
        const Names& names = m_names[index];
        m_byKey[names.key].erase(index);
        for (const std::string& alias : names.aliases)
            m_byAlias[alias].erase(index);
        if (names.assignment)
            m_byAssignment[*names.assignment].erase(index);
    }

    SharedJsonList m_rows;
    std::vector<Names> m_names;
    std::map<QString, std::set<std::size_t>> m_byKey;
    std::map<std::string, std::set<std::size_t>> m_byAlias;
    std::map<AssignmentKey, std::set<std::size_t>> m_byAssignment;
};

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
    if (isUnverifiedCalendarEvent(row)) {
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

// Files every row of the merged list under its days.
TemporalAcademicIndex fileRows(const RowMatcher& matcher, const AcademicCalendar& calendar)
{
    const SharedJsonList& rows = matcher.rows();

    // Each day's rows with their sort keys, in row order (the sort is stable).
    struct Entry {
        QString due;
        QString identity;
        std::size_t row;
    };
    std::map<QString, std::vector<Entry>> filed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const QString& day : dayKeysOf(rows[i], calendar))
            filed[day].push_back(Entry{stringValue(rows[i], "due_at_utc"), matcher.keyOf(i), i});
    }

    TemporalAcademicIndex index;
    index.count = static_cast<int>(rows.size());
    for (auto& [day, entries] : filed) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.due != b.due)
                return a.due < b.due;
            return a.identity < b.identity;
        });
        SharedJsonList& list = index.days[day];
        list.reserve(entries.size());
        for (const Entry& entry : entries)
            list.push_back(rows[entry.row]);
    }
    return index;
}

} // namespace

TemporalAcademicIndex buildTemporalIndex(const SharedJsonList& historyRows, const QList<TaskItem>& tasks,
                                         const AcademicCalendar& calendar)
{
    RowMatcher matcher(historyRows);
    for (const TaskItem& task : tasks)
        matcher.add(task.data);
    return fileRows(matcher, calendar);
}

TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks,
                                         const AcademicCalendar& calendar)
{
    QList<TaskItem> items;
    items.reserve(static_cast<qsizetype>(tasks.size()));
    for (const Json& task : tasks)
        items.append(TaskItem{task});
    return buildTemporalIndex(sharedDocuments(historyRows), items, calendar);
}

TemporalAcademicIndex buildTemporalIndex(const SharedJsonList& historyRows, const QList<TaskItem>& tasks)
{
    return buildTemporalIndex(historyRows, tasks, AcademicCalendar::current());
}

TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks)
{
    return buildTemporalIndex(historyRows, tasks, AcademicCalendar::current());
}

} // namespace fw
