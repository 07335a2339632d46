/*
 * Pins down how a task's identity, calendar start, due-date standing and resolved state are
 * derived from loosely typed JSON, and how plan entries are refreshed from live tasks. The first
 * four tests are tables: each row pairs a JSON object with the expected answer, and a trace
 * identifies the row that fails. The last two pass entries and live tasks to
 * refreshTaskListEntries(), whose outcome depends on the rules tested before it: matching
 * identity, resolved state and unverified calendar events.
 */
#include "core/task_item.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

using fw::Json;
using fw::TaskItem;

namespace {

// An official requirement id comes first; when it is empty, the external task id follows the
// course code directly. Otherwise the id is course, type and an integer Canvas id, with the title
// as fallback. An assignment holding both assignment id 678 and quiz id 9 uses 678. The whole
// number 9.0 prints as 9, and absent parts stay empty, so an empty object gives "::".
TEST(TaskItemTest, RowIdentityFollowsItsFallbackOrder)
{
    struct Case {
        Json task;
        const char* id;
    };
    const Case cases[] = {
        {{{"course_code", "BIO101"}, {"official_requirement_id", "r7"}, {"external_task_id", "x1"}},
         "BIO101:official-schedule:r7"},
        {{{"course_code", "BIO101"}, {"official_requirement_id", ""}, {"external_task_id", "x1"}}, "BIO101:x1"},
        {{{"course_code", "BIO101"}, {"type", "assignment"}, {"canvas_assignment_id", 678}, {"canvas_quiz_id", 9}},
         "BIO101:assignment:678"},
        {{{"course_code", "BIO101"}, {"type", "quiz"}, {"canvas_quiz_id", 9.0}, {"title", "Quiz"}}, "BIO101:quiz:9"},
        {{{"course_code", "BIO101"}, {"type", "announcement"}, {"canvas_announcement_id", 4}}, "BIO101:announcement:4"},
        {{{"course_code", "BIO101"}, {"type", "planner"}, {"canvas_plannable_id", 5}}, "BIO101:planner:5"},
        // Digits in a string are not an integer: the title is used.
        {{{"course_code", "BIO101"}, {"type", "assignment"}, {"canvas_assignment_id", "678"}, {"title", "Essay"}},
         "BIO101:assignment:Essay"},
        {{{"type", "calendar_event"}, {"title", "Essay"}}, ":calendar_event:Essay"},
        {Json::object(), "::"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.task.dump());
        EXPECT_EQ(TaskItem{row.task}.id(), QString::fromUtf8(row.id));
    }
}

// A calendar event stays unverified until it has an integer assignment or quiz id, or a true
// task_actionable flag. Only then can its due date count, and a conflict or a false actionable
// flag still rules that out for events and assignments alike. Flags accept booleans and the
// numbers 0 and 1, while strings such as "no" and "yes" change nothing.
TEST(TaskItemTest, CalendarEventsAndTrustedDueDates)
{
    // The two times differ so that the result shows which field was read: 14:00 comes from
    // start_at, 09:00 from due_at_utc.
    const QDateTime two = QDateTime(QDate(2026, 3, 5), QTime(14, 0), QTimeZone::utc());
    const QDateTime nine = QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
    struct Case {
        const char* name;
        Json task;
        bool unverified;
        // Empty means no calendar start. Verified events expect this even with a valid start_at,
        // and so does an unparsable start: "soon" does not fall back to the due time, whereas an
        // empty string does.
        std::optional<QDateTime> start;
        bool trusted;
    };
    const Case cases[] = {
        {"event with start", {{"type", "calendar_event"}, {"start_at", "2026-03-05T14:00:00Z"},
                              {"due_at_utc", "2026-03-05T09:00:00Z"}}, true, two, false},
        {"event without start", {{"type", "calendar_event"}, {"start_at", ""}, {"due_at_utc", "2026-03-05T09:00:00Z"}},
         true, nine, false},
        {"event with unparsable start", {{"type", "calendar_event"}, {"start_at", "soon"},
                                         {"due_at_utc", "2026-03-05T09:00:00Z"}}, true, std::nullopt, false},
        {"event with string assignment id", {{"type", "calendar_event"}, {"canvas_assignment_id", "12"}}, true,
         std::nullopt, false},
        {"event with assignment id", {{"type", "calendar_event"}, {"canvas_assignment_id", 12},
                                      {"start_at", "2026-03-05T14:00:00Z"}}, false, std::nullopt, true},
        {"event with quiz id", {{"type", "calendar_event"}, {"canvas_quiz_id", 3}}, false, std::nullopt, true},
        {"actionable event", {{"type", "calendar_event"}, {"task_actionable", true},
                              {"start_at", "2026-03-05T14:00:00Z"}}, false, std::nullopt, true},
        {"actionable event in conflict", {{"type", "calendar_event"}, {"task_actionable", 1},
                                          {"due_date_conflict", true}}, false, std::nullopt, false},
        {"event marked not actionable", {{"type", "calendar_event"}, {"task_actionable", false}}, true, std::nullopt,
         false},
        {"assignment", {{"type", "assignment"}}, false, std::nullopt, true},
        {"assignment not actionable", {{"type", "assignment"}, {"task_actionable", 0}}, false, std::nullopt, false},
        {"assignment with odd flags", {{"type", "assignment"}, {"task_actionable", "no"}, {"due_date_conflict", "yes"}},
         false, std::nullopt, true},
        {"assignment in conflict", {{"type", "assignment"}, {"due_date_conflict", true}}, false, std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const TaskItem task{row.task};
        EXPECT_EQ(task.isUnverifiedCalendarEvent(), row.unverified);
        EXPECT_EQ(task.calendarEventStart(), row.start);
        EXPECT_EQ(task.hasTrustedDueDate(), row.trusted);
    }
}

// A non-empty completion_state string decides alone, so "pending" stays open despite a submitted
// Canvas record. If it is missing, empty or not a string, the submission status is consulted,
// where "submitted" and "excused" resolve the task but "graded" does not. State names are
// case-sensitive, and a submission that is a plain string instead of an object is ignored.
TEST(TaskItemTest, ResolvedStatesAndTheSubmissionFallback)
{
    const Json submitted = {{"canvas_status", "submitted"}};
    struct Case {
        Json task;
        bool resolved;
    };
    const Case cases[] = {
        {{{"completion_state", "user_completed"}}, true},
        {{{"completion_state", "verified_completed"}}, true},
        {{{"completion_state", "verified_submitted"}}, true},
        {{{"completion_state", "ignored"}}, true},
        {{{"completion_state", "not_applicable"}}, true},
        {{{"completion_state", "pending"}, {"canvas_submission", submitted}}, false},
        {{{"completion_state", "completion_conflict"}, {"canvas_submission", submitted}}, false},
        {{{"completion_state", "USER_COMPLETED"}}, false},
        {{{"canvas_submission", submitted}}, true},
        {{{"completion_state", ""}, {"canvas_submission", {{"canvas_status", "excused"}}}}, true},
        {{{"completion_state", 1}, {"canvas_submission", submitted}}, true},
        {{{"canvas_submission", {{"canvas_status", "graded"}}}}, false},
        {{{"canvas_submission", "submitted"}}, false},
        {Json::object(), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.task.dump());
        EXPECT_EQ(TaskItem{row.task}.isResolved(), row.resolved);
    }
}

// A non-empty completion_identity is the whole key. Otherwise canvas_course_id is preferred to
// course_id, and the item part comes from the assignment id, session id, id or title. A present
// null still wins and prints as "null", and 678.0 prints as 678. The title is the exception on
// types: the number 7 there leaves the item part empty, giving "1:".
TEST(TaskIdentityKeyTest, CompletionIdentityElseCourseColonItem)
{
    struct Case {
        Json row;
        const char* key;
    };
    const Case cases[] = {
        {{{"canvas_course_id", 12345}, {"canvas_assignment_id", 678}}, "12345:678"},
        {{{"course_id", "ABC"}, {"session_id", "s-2"}}, "ABC:s-2"},
        {{{"title", "Reading"}}, ":Reading"},
        {Json::object(), ":"},
        {{{"completion_identity", "canvas-assignment-678"}, {"canvas_course_id", 1}}, "canvas-assignment-678"},
        {{{"completion_identity", ""}, {"canvas_course_id", 1}, {"id", "x"}}, "1:x"},
        // Present keys count whatever their type; strings are verbatim.
        {{{"canvas_course_id", 12345}, {"canvas_assignment_id", "00678"}, {"title", "Essay"}}, "12345:00678"},
        {{{"canvas_course_id", nullptr}, {"course_id", "ABC"}, {"id", 3}}, "null:3"},
        {{{"canvas_course_id", 12345.0}, {"canvas_assignment_id", 678.0}}, "12345:678"},
        {{{"course_id", "ABC"}, {"session_id", true}}, "ABC:true"},
        {{{"course_id", "ABC"}, {"id", 1.5}}, "ABC:1.5"},
        {{{"canvas_course_id", 1}, {"session_id", "s"}, {"id", "i"}, {"title", "t"}}, "1:s"},
        {{{"canvas_course_id", 1}, {"title", 7}}, "1:"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.row.dump());
        EXPECT_EQ(fw::taskIdentityKey(row.row), QString::fromUtf8(row.key));
    }
}

// Tasks built with the same number share the identity BIO101:assignment:<id> whatever their title,
// which lets a test change the title without breaking the match.
Json assignment(int id, const char* title)
{
    return {{"course_code", "BIO101"}, {"type", "assignment"}, {"canvas_assignment_id", id}, {"title", title},
            {"canvas_course_id", 11}};
}

// Has no base class: refreshTaskListEntries() accepts it because it offers tasks() and
// isCourseHidden().
struct FakeStore {
    QList<TaskItem> list;
    QSet<std::int64_t> hidden;
    QList<TaskItem> tasks() const { return list; }
    // The presence test must come first, since dereferencing an empty optional is undefined. A
    // task without a usable course id therefore reports as not hidden.
    bool isCourseHidden(std::optional<std::int64_t> course) const { return course && hidden.contains(*course); }
};

// Three entries meet a store in which task 1 appears twice, task 2 belongs to a hidden course and
// task 3 is absent, so only entry 1 survives the first call.
TEST(RefreshTaskListEntriesTest, KeepsEntriesWithAnOpenLiveTaskMergedWithIt)
{
    Json entryOne = assignment(1, "Essay");
    // Exists only in the entry, so finding it afterwards proves a merge and not a replacement by
    // the live task.
    entryOne["plan_note"] = "from the plan";
    entryOne["title"] = "Old title";
    const QList<TaskItem> entries = {TaskItem{entryOne}, TaskItem{assignment(2, "Lab")}, TaskItem{assignment(3, "Quiz")}};

    Json resolvedOne = assignment(1, "Essay");
    resolvedOne["completion_state"] = "user_completed";
    Json liveOne = assignment(1, "Essay (revised)");
    Json hiddenTwo = assignment(2, "Lab");
    // The entry itself still says course 11, so dropping it shows that the live task's course id
    // is the one that counts.
    hiddenTwo["canvas_course_id"] = 99;

    FakeStore store;
    store.list = {TaskItem{resolvedOne}, TaskItem{hiddenTwo}, TaskItem{liveOne}};
    store.hidden = {99};

    const QList<TaskItem> kept = fw::refreshTaskListEntries(entries, store);
    // Stops the test here on a mismatch, because the lines below index the first element.
    ASSERT_EQ(kept.size(), 1);
    // A resolved match does not end the search; the later open one is used,
    // and its values win over the entry's.
    EXPECT_EQ(fw::stringValue(kept[0].data, "title"), "Essay (revised)");
    EXPECT_EQ(fw::stringValue(kept[0].data, "plan_note"), "from the plan");

    store.hidden.clear();
    // Entry 2 returns once its course is visible and keeps its place after entry 1; entry 3 still
    // has no live match.
    const QList<TaskItem> unhidden = fw::refreshTaskListEntries(entries, store);
    ASSERT_EQ(unhidden.size(), 2);
    EXPECT_EQ(unhidden[1].id(), "BIO101:assignment:2");

    // A course id that is not an integer is never hidden.
    store.hidden = {99};
    hiddenTwo["canvas_course_id"] = "99";
    store.list = {TaskItem{hiddenTwo}};
    // Entries 1 and 3 have no live task in this store, so the single result is entry 2.
    EXPECT_EQ(fw::refreshTaskListEntries(entries, store).size(), 1);
}

// The event is dropped although an identical live task exists, so a match alone is not enough. An
// empty list on either side gives an empty result.
TEST(RefreshTaskListEntriesTest, DropsUnverifiedCalendarEventsAndHandlesEmptyLists)
{
    const Json event = {{"course_code", "BIO101"}, {"type", "calendar_event"}, {"title", "Field trip"}};
    // Rules out course hiding as the reason for any empty result below.
    const auto nothingHidden = [](std::optional<std::int64_t>) { return false; };
    EXPECT_TRUE(fw::refreshTaskListEntries({TaskItem{event}}, {TaskItem{event}}, nothingHidden).isEmpty());
    EXPECT_TRUE(fw::refreshTaskListEntries({}, {TaskItem{assignment(1, "Essay")}}, nothingHidden).isEmpty());
    EXPECT_TRUE(fw::refreshTaskListEntries({TaskItem{assignment(1, "Essay")}}, {}, nothingHidden).isEmpty());
}

} // namespace
