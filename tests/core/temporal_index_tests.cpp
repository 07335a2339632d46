// The temporal index: current tasks merged into the history rows, each row
// filed under its days, and the order within a day.
#include "core/store/temporal_index.h"
#include "core/academic_calendar.h"

#include "core/task_item.h"

#include <gtest/gtest.h>

#include <random>

namespace fw {
namespace {

const AcademicCalendar shanghai{QTimeZone("Asia/Shanghai")};

QStringList titles(const SharedJsonList& rows)
{
    QStringList list;
    for (const SharedJson& row : rows)
        list << stringValue(row, "title");
    return list;
}

TEST(TemporalIndex, ACurrentTaskReplacesTheHistoryRowThatNamesIt)
{
    const JsonList history = {
        Json{{"completion_identity", "old-key"}, {"identity_aliases", {"new-key"}}, {"title", "history"},
             {"due_at_utc", "2026-09-15T03:00:00Z"}},
    };
    // The refreshed task repeats the due key, empty.
    const JsonList tasks = {Json{{"completion_identity", "new-key"}, {"title", "current"}, {"due_at_utc", ""}}};
    const TemporalAcademicIndex index = buildTemporalIndex(history, tasks, shanghai);
    EXPECT_EQ(index.count, 1);
    ASSERT_TRUE(index.days.contains(QStringLiteral("2026-09-15")));
    // The task without due fields keeps the history's due time and its day.
    const SharedJsonList& day = index.days.at(QStringLiteral("2026-09-15"));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(stringValue(day[0], "title"), QStringLiteral("current"));
    EXPECT_EQ(stringValue(day[0], "due_at_utc"), QStringLiteral("2026-09-15T03:00:00Z"));
}

TEST(TemporalIndex, MatchingRulesAndWhatAMergeKeeps)
{
    const JsonList history = {
        Json{{"completion_identity", "event"}, {"title", "old event"}, {"due_at_utc", "2026-09-15T03:00:00Z"}},
        Json{{"canvas_assignment_id", 77}, {"canvas_course_id", 5}, {"completion_identity", "h-assign"},
             {"title", "old assignment"}, {"due_date_local", "2026-09-18"}},
    };
    const JsonList tasks = {
        // An unverified calendar event: the history's due time is not kept,
        // so the event has no day left.
        Json{{"completion_identity", "event"}, {"type", "calendar_event"}, {"title", "event"},
             {"start_at", ""}, {"due_at_utc", ""}},
        // The same Canvas assignment under another identity.
        Json{{"canvas_assignment_id", 77}, {"canvas_course_id", 5.0}, {"completion_identity", "c-assign"},
             {"title", "assignment"}, {"due_at_utc", "2026-09-17T15:59:00Z"}},
    };
    const TemporalAcademicIndex index = buildTemporalIndex(history, tasks, shanghai);
    EXPECT_EQ(index.count, 2);
    EXPECT_FALSE(index.days.contains(QStringLiteral("2026-09-15")));
    EXPECT_EQ(index.days.size(), 1u);
    // 15:59 UTC is 23:59 in Shanghai: the due day wins over the history's local day.
    EXPECT_EQ(titles(index.days.at(QStringLiteral("2026-09-17"))), QStringList{"assignment"});
    EXPECT_EQ(stringValue(index.days.at(QStringLiteral("2026-09-17"))[0], "due_date_local"), QStringLiteral("2026-09-18"));
}

TEST(TemporalIndex, ARowEqualToItsTaskIsTheTasksOwnDocument)
{
    const SharedJsonList history = sharedDocuments({
        Json{{"completion_identity", "same"}, {"title", "old"}, {"due_at_utc", "2026-09-15T03:00:00Z"}},
        Json{{"completion_identity", "more"}, {"title", "old"}, {"due_at_utc", "2026-09-15T04:00:00Z"},
             {"note", "only in the history"}},
        Json{{"completion_identity", "kept"}, {"title", "history only"}, {"due_at_utc", "2026-09-15T05:00:00Z"},
             {"scheduled_date", "2026-09-14"}},
    });
    const QList<TaskItem> tasks{
        TaskItem{{{"completion_identity", "same"}, {"title", "new"}, {"due_at_utc", "2026-09-15T03:00:00Z"}}},
        TaskItem{{{"completion_identity", "more"}, {"title", "new"}, {"due_at_utc", "2026-09-15T04:00:00Z"}}},
    };
    const TemporalAcademicIndex index = buildTemporalIndex(history, tasks, shanghai);
    const SharedJsonList& day = index.days.at(QStringLiteral("2026-09-15"));
    ASSERT_EQ(day.size(), 3u);
    // The task holds every key of its row: the merge is the task itself.
    EXPECT_TRUE(day[0].sharesDocumentWith(tasks[0].data));
    // A key only the history knows makes a merged document of its own,
    // and the task is left as it was.
    EXPECT_FALSE(day[1].sharesDocumentWith(tasks[1].data));
    EXPECT_EQ(stringValue(day[1], "note"), QStringLiteral("only in the history"));
    EXPECT_FALSE(tasks[1].data->contains("note"));
    // A row no task replaces is the history's document, on each of its days.
    EXPECT_TRUE(day[2].sharesDocumentWith(history[2]));
    EXPECT_TRUE(index.days.at(QStringLiteral("2026-09-14"))[0].sharesDocumentWith(history[2]));
}

TEST(TemporalIndex, DayKeysOfARow)
{
    const JsonList tasks = {
        // An unparsable due time falls back to the local day text, as written.
        Json{{"completion_identity", "a"}, {"title", "text day"}, {"due_at_utc", "soon"},
             {"due_date_local", "2026-02-30"}},
        // A required task is also filed under the session it must precede.
        Json{{"completion_identity", "b"}, {"title", "required"}, {"due_at_utc", "2026-09-15T03:00:00Z"},
             {"required", true}, {"due_before_session", "2026-09-16T01:00:00Z"}, {"scheduled_date", "2026-09-14"}},
        // Nothing to file it under: counted, filed nowhere.
        Json{{"completion_identity", "c"}, {"title", "undated"}, {"due_at_utc", 12}},
    };
    const TemporalAcademicIndex index = buildTemporalIndex({}, tasks, shanghai);
    EXPECT_EQ(index.count, 3);
    EXPECT_EQ(titles(index.days.at(QStringLiteral("2026-02-30"))), QStringList{"text day"});
    for (const char* day : {"2026-09-14", "2026-09-15", "2026-09-16"})
        EXPECT_EQ(titles(index.days.at(QString::fromLatin1(day))), QStringList{"required"}) << day;
    EXPECT_EQ(index.days.size(), 4u);
}

TEST(TemporalIndex, ADayIsOrderedByDueTextThenIdentity)
{
    const JsonList tasks = {
        Json{{"completion_identity", "z"}, {"title", "z late"}, {"due_at_utc", "2026-09-15T09:00:00Z"}},
        Json{{"completion_identity", "y"}, {"title", "y same"}, {"due_at_utc", "2026-09-15T03:00:00Z"}},
        Json{{"completion_identity", "x"}, {"title", "x same"}, {"due_at_utc", "2026-09-15T03:00:00Z"}},
        Json{{"completion_identity", "w"}, {"title", "w no due"}, {"scheduled_date", "2026-09-15"}},
    };
    const TemporalAcademicIndex index = buildTemporalIndex({}, tasks, shanghai);
    EXPECT_EQ(titles(index.days.at(QStringLiteral("2026-09-15"))),
              (QStringList{"w no due", "x same", "y same", "z late"}));
}

// The merge as written down, one pass over the rows for each task, first
// match wins: what the index's lookups must reproduce exactly.
JsonList mergedByScanning(const JsonList& history, const JsonList& tasks)
{
    JsonList rows = history;
    for (const Json& task : tasks) {
        const QString key = taskIdentityKey(task);
        const auto assignment = intValue(task, "canvas_assignment_id");
        auto found = rows.end();
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            bool alias = false;
            if (const Json* aliases = member(*row, "identity_aliases"); aliases && aliases->is_array()) {
                for (const Json& name : *aliases)
                    alias = alias || (name.is_string() && QString::fromStdString(name.get<std::string>()) == key);
            }
            const auto rowAssignment = intValue(*row, "canvas_assignment_id");
            const bool sameAssignment = assignment && rowAssignment && *assignment == *rowAssignment
                && intValue(task, "canvas_course_id") == intValue(*row, "canvas_course_id");
            if (taskIdentityKey(*row) == key || alias || sameAssignment) {
                found = row;
                break;
            }
        }
        if (found == rows.end()) {
            rows.push_back(task);
            continue;
        }
        const bool keepsDue = !TaskItem{task}.isUnverifiedCalendarEvent()
            && stringValue(task, "due_at_utc").isEmpty() && stringValue(task, "due_date_toronto").isEmpty()
            && stringValue(task, "due_date_local").isEmpty();
        Json merged = *found;
        merged.update(task);
        if (keepsDue) {
            for (const char* due : {"due_at_utc", "due_date_toronto", "due_date_local"}) {
                if (const Json* value = member(*found, due))
                    merged[due] = *value;
            }
        }
        *found = merged;
    }
    return rows;
}

// Rows drawn from a small pool of identities, aliases, assignments and
// courses, so that every matching rule fires, several rows compete for one
// task, and merges rename rows that later tasks look for.
Json randomRow(std::mt19937& random, int serial)
{
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Json row{{"title", "row " + std::to_string(serial)}};
    if (pick(4) != 0)
        row["completion_identity"] = "id-" + std::to_string(pick(12));
    if (pick(3) == 0)
        row["identity_aliases"] = Json::array({"id-" + std::to_string(pick(12)), pick(5)});
    switch (pick(5)) {
    case 0: row["canvas_assignment_id"] = pick(6); break;
    case 1: row["canvas_assignment_id"] = static_cast<double>(pick(6)); break;
    case 2: row["canvas_assignment_id"] = std::to_string(pick(6)); break;
    default: break;
    }
    switch (pick(4)) {
    case 0: row["canvas_course_id"] = pick(3); break;
    case 1: row["canvas_course_id"] = "course"; break;
    default: break;
    }
    if (pick(2) == 0)
        row["due_at_utc"] = "2026-09-" + std::to_string(10 + pick(8)) + "T03:00:00Z";
    if (pick(4) == 0)
        row["due_date_local"] = pick(2) == 0 ? std::string() : "2026-09-" + std::to_string(10 + pick(8));
    if (pick(6) == 0)
        row["type"] = "calendar_event";
    return row;
}

TEST(TemporalIndex, MergeMatchesTheRowByRowRuleOnRandomRows)
{
    std::mt19937 random(20260914);
    for (int round = 0; round < 300; ++round) {
        JsonList history;
        JsonList tasks;
        int serial = 0;
        for (int i = static_cast<int>(random() % 15); i > 0; --i)
            history.push_back(randomRow(random, serial++));
        for (int i = static_cast<int>(random() % 15); i > 0; --i)
            tasks.push_back(randomRow(random, serial++));
        const JsonList expected = mergedByScanning(history, tasks);
        const TemporalAcademicIndex index = buildTemporalIndex(history, tasks, shanghai);
        ASSERT_EQ(index.count, static_cast<int>(expected.size())) << "round " << round;
        // Every day holds exactly the expected rows that carry its key.
        TemporalAcademicIndex fromExpected = buildTemporalIndex(expected, JsonList{}, shanghai);
        ASSERT_EQ(index.days, fromExpected.days) << "round " << round;
    }
}

} // namespace
} // namespace fw
