// The temporal index: current tasks merged into the history rows, each row
// filed under its days, and the order within a day.
#include "core/store/temporal_index.h"
#include "core/academic_calendar.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const AcademicCalendar shanghai{QTimeZone("Asia/Shanghai")};

QStringList titles(const JsonList& rows)
{
    QStringList list;
    for (const Json& row : rows)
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
    const JsonList& day = index.days.at(QStringLiteral("2026-09-15"));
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

} // namespace
} // namespace fw
