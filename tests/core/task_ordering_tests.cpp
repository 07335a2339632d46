/*
 * Checks how tasks are sorted, counted and filtered by date against a fixed clock, so results do
 * not depend on the real time or machine zone. Two different date rules are in play: sorting uses
 * an unverified event's start, while the weekly count does not use its due time but does accept
 * its local day. The week window is tested first at its exact edges and then through the count
 * that applies it to whole task lists.
 */
#include "core/academic_dates.h"
#include "core/task_ordering.h"
#include "language_fixture.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using fw::Json;
using fw::TaskItem;
using fw::test::zoned;

namespace {

// Converting to UTC first makes the text end in Z, so 10:00 in Shanghai becomes 02:00Z. The format
// has no milliseconds, so only whole seconds survive the round trip through JSON.
std::string isoUtc(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate).toStdString();
}

QStringList titles(const QList<TaskItem>& tasks)
{
    QStringList list;
    for (const TaskItem& task : tasks)
        list << fw::stringValue(task.data, "title");
    return list;
}

// Each title states the date expected to place the task, so the sorted titles can be read as a
// timeline. Resolved tasks and those of other courses drop out, and undated ones go last in input
// order.
TEST(TaskOrderingTest, OpenCourseTasksSortStablyByTheSortDate)
{
    // The zone matters as well as the time: a task with only a local day is placed at the start of
    // that day in Shanghai.
    fw::test::FakeClock clock(zoned("Asia/Shanghai", 2026, 3, 1), QTimeZone("Asia/Shanghai"));
    const auto task = [](const char* title, Json extra) {
        Json data = {{"course_code", "BIO101"}, {"type", "assignment"}, {"title", title}};
        // Values in extra replace the defaults, which is how single rows become calendar events or
        // move to another course.
        data.update(extra);
        return TaskItem{data};
    };
    const QList<TaskItem> tasks = {
        task("undated A", Json::object()),
        task("due 10th", {{"due_at_utc", "2026-03-10T04:00:00Z"}}),
        task("same instant first", {{"due_at_utc", "2026-03-06T04:00:00Z"}}),
        task("other course", {{"course_code", "CHEM"}, {"due_at_utc", "2026-03-02T00:00:00Z"}}),
        task("same instant second", {{"due_at_utc", "2026-03-06T12:00:00+08:00"}}),
        task("opens 7th", {{"external_open_at", "2026-03-07T01:00:00Z"}}),
        task("local day 8th", {{"due_date_local", "2026-03-08"}}),
        task("done", {{"due_at_utc", "2026-03-02T00:00:00Z"}, {"completion_state", "user_completed"}}),
        task("undated B", {{"due_at_utc", "not a date"}}),
        // An unverified event sorts by its start, even with an earlier due.
        task("event starts 9th", {{"type", "calendar_event"}, {"start_at", "2026-03-09T00:00:00Z"},
                                  {"due_at_utc", "2026-03-02T00:00:00Z"}}),
        // An actionable event sorts by its due time.
        task("actionable event due 4th", {{"type", "calendar_event"}, {"task_actionable", true},
                                          {"start_at", "2026-03-20T00:00:00Z"}, {"due_at_utc", "2026-03-04T00:00:00Z"}}),
        // An unparsable start gives no date from the start or the due time.
        task("event with bad start, opens 5th", {{"type", "calendar_event"}, {"start_at", "soon"},
                                                 {"due_at_utc", "2026-03-02T00:00:00Z"},
                                                 {"external_open_at", "2026-03-05T00:00:00Z"}}),
    };
    const QList<TaskItem> open = fw::openCourseTasks(tasks, {{"course_code", "BIO101"}}, clock);
    // The two "same instant" tasks are equal because 12:00+08:00 is 04:00Z, so only a stable sort
    // guarantees their order. The event with a bad start lands on its opening date, the 5th, and
    // not on its due date, the 2nd.
    EXPECT_EQ(titles(open), (QStringList{"actionable event due 4th", "event with bad start, opens 5th",
                                         "same instant first", "same instant second", "opens 7th", "local day 8th",
                                         "event starts 9th", "due 10th", "undated A", "undated B"}));
    // The last task has the due text "not a date", so unparsable dates get the same far-future
    // value as missing ones.
    EXPECT_EQ(fw::taskSortDate(open.back(), clock), fw::distantFutureDate());
    // Midnight on 8 March in Shanghai is 16:00Z on the 7th, which puts this task after the one
    // opening at 01:00Z that day.
    EXPECT_EQ(isoUtc(fw::taskSortDate(open[5], clock)), std::string("2026-03-07T16:00:00Z"));

    // A course without a code takes the tasks without one.
    const QList<TaskItem> uncoded = {TaskItem{{{"title", "loose"}}}, task("coded", Json::object())};
    EXPECT_EQ(titles(fw::openCourseTasks(uncoded, Json::object(), clock)), QStringList{"loose"});
}

// The limit is the same wall-clock time seven days later, not a fixed 604800 seconds. Both ends
// are inclusive: now itself and the exact limit count, one second before now does not.
TEST(TaskOrderingTest, NextWeekIsSevenCalendarDaysAcrossClockChanges)
{
    const fw::AcademicCalendar newYork{QTimeZone("America/New_York")};
    struct Case {
        const char* name;
        QDateTime now;
        qint64 offsetSeconds;
        bool within;
    };
    // Clocks go forward on 8 March, so noon on the 5th to noon on the 12th lasts 167 hours.
    const QDateTime spring = zoned("America/New_York", 2026, 3, 5, 12, 0);
    // Clocks go back on 1 November, so noon on 29 October to noon on 5 November lasts 169 hours.
    const QDateTime autumn = zoned("America/New_York", 2026, 10, 29, 12, 0);
    const Case cases[] = {
        {"now itself", spring, 0, true},
        {"a second ago", spring, -1, false},
        {"spring limit, 167 hours", spring, 167 * 3600, true},
        {"spring, a minute past the limit", spring, 167 * 3600 + 60, false},
        {"spring, 604800 seconds is past the limit", spring, 604800, false},
        {"autumn, 604800 seconds is inside", autumn, 604800, true},
        {"autumn limit, 169 hours", autumn, 169 * 3600, true},
        {"autumn, a second past the limit", autumn, 169 * 3600 + 1, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // addSecs() moves by elapsed time, so the offsets are real durations even across a clock
        // change.
        EXPECT_EQ(fw::isWithinNextWeek(row.now.addSecs(row.offsetSeconds), row.now, newYork), row.within);
    }
}

// A bad timestamp falls back to the local day, which counts from its midnight: 29 December is
// ahead of now, but 28 December began ten hours earlier and is out. An unverified event is not
// counted by its due time, yet is counted once it has a local day.
TEST(TaskOrderingTest, TasksDueWithinWeekCountsOpenTasksInTheWindow)
{
    // Monday 28 December 2026, 10:00 in Shanghai: the window crosses the year.
    const QDateTime now = zoned("Asia/Shanghai", 2026, 12, 28, 10, 0);
    fw::test::FakeClock clock(now, QTimeZone("Asia/Shanghai"));
    const auto due = [](const QDateTime& at) { return TaskItem{{{"type", "assignment"}, {"due_at_utc", isoUtc(at)}}}; };
    struct Case {
        const char* name;
        TaskItem task;
        int counted;
    };
    const Case cases[] = {
        {"exactly seven days ahead", due(zoned("Asia/Shanghai", 2027, 1, 4, 10, 0)), 1},
        {"a minute later", due(zoned("Asia/Shanghai", 2027, 1, 4, 10, 1)), 0},
        {"an hour ago", due(now.addSecs(-3600)), 0},
        {"right now", due(now), 1},
        {"new year's day", due(zoned("Asia/Shanghai", 2027, 1, 1, 9, 0)), 1},
        {"local day tomorrow, bad timestamp",
         TaskItem{{{"due_at_utc", "tomorrow"}, {"due_date_local", "2026-12-29"}}}, 1},
        {"local day today (its start has passed)", TaskItem{{{"due_date_local", "2026-12-28"}}}, 0},
        {"undated", TaskItem{{{"title", "x"}}}, 0},
        {"resolved", TaskItem{{{"due_at_utc", isoUtc(now.addSecs(3600))}, {"completion_state", "ignored"}}}, 0},
        {"unverified event by its due time", TaskItem{{{"type", "calendar_event"}, {"due_at_utc", isoUtc(now.addSecs(3600))}}},
         0},
        {"unverified event by its local day",
         TaskItem{{{"type", "calendar_event"}, {"due_at_utc", isoUtc(now.addSecs(3600))}, {"due_date_local", "2026-12-30"}}},
         1},
    };
    QList<TaskItem> all;
    int expected = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fw::tasksDueWithinWeek({row.task}, clock), row.counted);
        all << row.task;
        expected += row.counted;
    }
    // Counting all rows together must equal the sum of the single results, here 5, so no task
    // affects another's count.
    EXPECT_EQ(fw::tasksDueWithinWeek(all, clock), expected);
}

// An item must be marked applicable and not be cancelled. Its end decides before its start, so one
// that ended a second ago is out even if its start lies ahead, while an unparsable end falls
// through to the start. A moment equal to now still counts, and an undated item is always
// upcoming.
TEST(TaskOrderingTest, UpcomingApplicableItems)
{
    const QDateTime now = zoned("Asia/Shanghai", 2026, 3, 5, 10, 0);
    fw::test::FakeClock clock(now, QTimeZone("Asia/Shanghai"));
    const Json course = {{"canvas_course_id", 11}};
    // Has a code but no canvas_course_id, so it matches items that also lack an integer course id.
    // The string "11" counts as lacking one; the number 11 does not.
    const Json uncoded = {{"course_code", "X"}};
    const auto item = [](Json extra) {
        Json data = {{"applicability", "applicable"}};
        // Lets a row override the default applicability, as the "not applicable" case does.
        data.update(extra);
        return data;
    };
    struct Case {
        const char* name;
        Json item;
        // Empty means no course filter at all, which differs from a course without an id: item
        // course 99 passes here, while an id-less course rejects item course 11.
        std::optional<Json> course;
        bool upcoming;
    };
    const Case cases[] = {
        {"undated", item(Json::object()), std::nullopt, true},
        {"cancelled", item({{"status", "cancelled"}}), std::nullopt, false},
        {"not applicable", item({{"applicability", "not_applicable"}}), std::nullopt, false},
        {"no applicability", {{"start_at", "2027-01-01T00:00:00Z"}}, std::nullopt, false},
        {"ends right now", item({{"end_at", isoUtc(now)}}), std::nullopt, true},
        {"ended a second ago", item({{"end_at", isoUtc(now.addSecs(-1))}, {"start_at", isoUtc(now.addSecs(3600))}}),
         std::nullopt, false},
        {"unparsable end, later start", item({{"end_at", "tbd"}, {"start_at", isoUtc(now.addSecs(60))}}), std::nullopt,
         true},
        {"due earlier", item({{"due_at", isoUtc(now.addSecs(-60))}}), std::nullopt, false},
        {"course ignored without a course", item({{"course_id", 99}}), std::nullopt, true},
        {"same course", item({{"course_id", 11.0}}), course, true},
        {"other course", item({{"course_id", 12}}), course, false},
        {"no course id for a course", item(Json::object()), course, false},
        {"course without id, item without id", item({{"course_id", "11"}}), uncoded, true},
        {"course without id, item with id", item({{"course_id", 11}}), uncoded, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fw::isUpcomingApplicableItem(row.item, row.course, clock), row.upcoming);
    }
}

} // namespace
