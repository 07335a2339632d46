// Selections over tasks, assessments, class sessions and activity rows.
#include "ui/main/selectors.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks the functions that pick tasks, assessments, sessions and activity targets out of JSON
// documents. The tests that depend on time pass in a fixed now and this fixture's calendar, so
// their results do not hang on the machine's clock. Tasks also decide over sessions: a resolved
// task for the same assignment and course settles a session's item, and a session whose items are
// all settled drops out of today's selection. Small builders make documents that qualify, and each
// check then changes one property to see whether the choice changes.
class Selectors : public WordingTest {
protected:
    // Days begin at midnight in Shanghai, eight hours ahead of UTC, which the checks near midnight
    // depend on.
    AcademicCalendar calendar{QTimeZone("Asia/Shanghai")};
};

QList<TaskItem> tasks(std::initializer_list<Json> documents)
{
    QList<TaskItem> list;
    for (const Json& document : documents)
        list.append(TaskItem{document});
    return list;
}

TEST_F(Selectors, HiddenCoursesDropOnlyTasksWithAnIntegerCourse)
{
    const auto hidden = [](std::int64_t course) { return course == 7; };
    // Tasks a to e differ in how the course id is stored. The text "7" is no integer and the task
    // stays, while 7.0 has an integer value and is dropped together with 7.
    const QList<TaskItem> all = tasks({{{"title", "a"}, {"canvas_course_id", 7}},
                                       {{"title", "b"}, {"canvas_course_id", "7"}},
                                       {{"title", "c"}},
                                       {{"title", "d"}, {"canvas_course_id", 8}},
                                       {{"title", "e"}, {"canvas_course_id", 7.0}}});
    QStringList kept;
    for (const TaskItem& task : visibleTasks(all, hidden))
        kept.append(stringValue(task.data, "title"));
    EXPECT_EQ(kept, (QStringList{"b", "c", "d"}));
}

TEST_F(Selectors, UpcomingAssessmentsOfACourse)
{
    const QDateTime now = fixedNow();
    // Each of the three entries in the middle fails for one reason: it ended a minute ago, it is
    // cancelled, or its applicability is not known. An assessment without dates is kept.
    QList<AssessmentItem> assessments{
        {{{"id", "undated"}, {"applicability", "applicable"}}},
        {{{"id", "ended"}, {"applicability", "applicable"}, {"end_at", isoText(now.addSecs(-60))}}},
        {{{"id", "cancelled"}, {"applicability", "applicable"}, {"status", "cancelled"}}},
        {{{"id", "unknown"}, {"applicability", "unknown"}}},
        {{{"id", "course 7"}, {"applicability", "applicable"}, {"course_id", 7}, {"start_at", isoText(now.addDays(2))}}},
    };
    QStringList ids;
    // Without a course there is no filter by course, so both remaining assessments come back.
    for (const AssessmentItem& item : assessmentsForCourse(assessments, std::nullopt))
        ids.append(item.id());
    EXPECT_EQ(ids, (QStringList{"undated", "course 7"}));
    ids.clear();
    // The course's canvas_course_id is compared with the assessment's course_id; the undated one
    // has none and falls away.
    for (const AssessmentItem& item : assessmentsForCourse(assessments, Json{{"canvas_course_id", 7}}))
        ids.append(item.id());
    EXPECT_EQ(ids, (QStringList{"course 7"}));
}

TEST_F(Selectors, CompletedTodayNeedsACompletionOnTodaysCalendarDay)
{
    const QDateTime now = fixedNow(); // 17:00 in Shanghai
    const auto completed = [](const char* state, const QDateTime& at) {
        return Json{{"completion_state", state}, {"completion_completed_at", isoText(at)}};
    };
    // 00:05 in Shanghai is 16:05 UTC on the day before, so a comparison of UTC days would get this
    // wrong.
    EXPECT_TRUE(isCompletedToday(completed("user_completed", shanghai(2026, 9, 14, 0, 5)), now, calendar));
    EXPECT_TRUE(isCompletedToday(completed("verified_submitted", shanghai(2026, 9, 14, 16)), now, calendar));
    // This is only 17.5 hours before now, but on the previous calendar day.
    EXPECT_FALSE(isCompletedToday(completed("user_completed", shanghai(2026, 9, 13, 23, 30)), now, calendar));
    // Ignoring a task settles it elsewhere, but it is not a completion.
    EXPECT_FALSE(isCompletedToday(completed("ignored", shanghai(2026, 9, 14, 10)), now, calendar));
    // Without a completion time the day cannot be checked, so the answer is no.
    EXPECT_FALSE(isCompletedToday(Json{{"completion_state", "user_completed"}}, now, calendar));
}

TEST_F(Selectors, ActivityRowsFindTheirTaskByCompletionIdentity)
{
    const QList<TaskItem> list = tasks({{{"title", "none"}}, {{"title", "x"}, {"completion_identity", "c:1"}}});
    ActivityItem item;
    // An identity that was never set finds nothing, not even the task without one; the empty
    // identity further down does.
    EXPECT_EQ(taskForActivity(item, list), std::nullopt);
    item.taskIdentity = QStringLiteral("c:2");
    EXPECT_EQ(taskForActivity(item, list), std::nullopt);
    item.taskIdentity = QStringLiteral("c:1");
    ASSERT_TRUE(taskForActivity(item, list).has_value());
    EXPECT_EQ(stringValue(taskForActivity(item, list)->data, "title"), QStringLiteral("x"));
    // An empty identity matches a task without one.
    item.taskIdentity = QStringLiteral("");
    ASSERT_TRUE(taskForActivity(item, list).has_value());
    EXPECT_EQ(stringValue(taskForActivity(item, list)->data, "title"), QStringLiteral("none"));
}

// The course is fixed at 5, which tasks have to carry as well to settle an item of this session.
Json session(const QDateTime& start, const QDateTime& end, JsonList pre, JsonList inClass = {})
{
    return Json{{"course_id", 5},
                {"start_at", isoText(start)},
                {"end_at", isoText(end)},
                {"pre_class_items", pre},
                {"in_class_items", inClass}};
}

// The base item counts as open. Values in extra replace the base values, so a test names only the
// property it changes.
Json openItem(Json extra = Json::object())
{
    Json item{{"intelligence_type", "specific_event"}, {"confidence", "high"}};
    item.update(extra);
    return item;
}

TEST_F(Selectors, SessionRequirementsAreOpenOnlyTodayBeforeTheEnd)
{
    const QDateTime now = fixedNow(); // 17:00 Shanghai
    const QDateTime start = shanghai(2026, 9, 14, 16);
    const QDateTime end = shanghai(2026, 9, 14, 18);
    // The session began at 16:00 and runs until 18:00; having started does not close it.
    EXPECT_TRUE(sessionHasOpenRequirement(session(start, end, {openItem()}), {}, now, calendar));
    // The end equals now, and that already closes the session.
    EXPECT_FALSE(sessionHasOpenRequirement(session(start, shanghai(2026, 9, 14, 17), {openItem()}), {}, now, calendar));
    EXPECT_FALSE(sessionHasOpenRequirement(session(shanghai(2026, 9, 15, 9), shanghai(2026, 9, 15, 10), {openItem()}), {},
                                           now, calendar));
    Json cancelled = session(start, end, {openItem()});
    cancelled["status"] = "cancelled";
    EXPECT_FALSE(sessionHasOpenRequirement(cancelled, {}, now, calendar));
    EXPECT_FALSE(sessionHasOpenRequirement(session(start, end, {}), {}, now, calendar));
    // The text "recommended" takes an item out, yet a required value of false does not, as the
    // last check here shows.
    EXPECT_FALSE(sessionHasOpenRequirement(session(start, end, {openItem({{"required", "recommended"}})}), {}, now, calendar));
    // The number 1 in place of true is enough to hold the item back.
    EXPECT_FALSE(sessionHasOpenRequirement(session(start, end, {openItem({{"needs_user_confirmation", 1}})}), {}, now, calendar));
    EXPECT_FALSE(sessionHasOpenRequirement(session(start, end, {openItem({{"confidence", "medium"}})}), {}, now, calendar));
    // Items for use in class count just like those for before class.
    EXPECT_TRUE(sessionHasOpenRequirement(session(start, end, {}, {openItem({{"required", false}})}), {}, now, calendar));
}

TEST_F(Selectors, AResolvedTaskOfTheSameAssignmentSettlesTheItem)
{
    const QDateTime now = fixedNow();
    // The item points to assignment 12, and the session supplies course 5; a task must match both.
    const Json s = session(shanghai(2026, 9, 14, 16), shanghai(2026, 9, 14, 18), {openItem({{"assignment_id", 12}})});
    const Json ignored{{"canvas_assignment_id", 12}, {"canvas_course_id", 5}, {"completion_state", "ignored"}};
    const Json open{{"canvas_assignment_id", 12}, {"canvas_course_id", 5}, {"completion_state", "open"}};
    const Json otherCourse{{"canvas_assignment_id", 12}, {"canvas_course_id", 6}, {"completion_state", "ignored"}};
    EXPECT_FALSE(sessionHasOpenRequirement(s, tasks({ignored}), now, calendar));
    EXPECT_TRUE(sessionHasOpenRequirement(s, tasks({open}), now, calendar));
    // The same assignment number in course 6 is a different assignment, so the item stays open.
    EXPECT_TRUE(sessionHasOpenRequirement(s, tasks({otherCourse}), now, calendar));
    // The first match is open, a later one resolved: settled all the same.
    EXPECT_FALSE(sessionHasOpenRequirement(s, tasks({open, ignored}), now, calendar));

    // The ignored task settles the first session's only item. The item of the second session names
    // no assignment, so no task can settle it and that session alone is selected.
    const Json confirmed{{"sessions", Json::array({s, session(shanghai(2026, 9, 14, 16), shanghai(2026, 9, 14, 18),
                                                              {openItem()})})}};
    const QList<SessionSelection> selected = todaySessionsWithOpenRequirements(confirmed, tasks({ignored}), now, calendar);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(dictionaryArrayValue(selected[0].data, "pre_class_items").size(), 1u);
    // Sessions that are not a list are treated as no sessions.
    EXPECT_TRUE(todaySessionsWithOpenRequirements(Json{{"sessions", "x"}}, {}, now, calendar).isEmpty());
}

TEST_F(Selectors, RequiredEventNeedsAnExplicitRequiredValue)
{
    // The caller supplies the rule for what is resolved; here it is the state "done", and it is
    // applied to items and tasks alike.
    const auto resolved = [](const Json& document) { return stringValue(document, "completion_state") == u"done"; };
    const Json s{{"course_id", 5}};
    // The numbers n mark which item was chosen. Items 1 and 2 are not required, item 3 is required
    // but done, and items 4 and 5 qualify.
    const JsonList items{openItem({{"required", false}, {"n", 1}}), openItem({{"required", "recommended"}, {"n", 2}}),
                         openItem({{"required", "mandatory"}, {"completion_state", "done"}, {"n", 3}}),
                         openItem({{"required", "required"}, {"assignment_id", 12}, {"n", 4}}),
                         openItem({{"required", true}, {"n", 5}})};
    // The first qualifying item in list order wins. With no match, value_or supplies an empty
    // document and the comparison fails without reading an empty optional.
    EXPECT_EQ(matchingRequiredEventIntelligence(items, {}, s, resolved).value_or(Json())["n"], 4);
    const JsonList settled{Json{{"canvas_assignment_id", 12}, {"canvas_course_id", 5}, {"completion_state", "done"}}};
    // The finished task for assignment 12 in course 5 settles item 4, so the search goes on to
    // item 5, whose boolean true is as good as the text.
    EXPECT_EQ(matchingRequiredEventIntelligence(items, settled, s, resolved).value_or(Json())["n"], 5);
    // A required value of false is not enough here, unlike in the check for open session
    // requirements.
    EXPECT_EQ(matchingRequiredEventIntelligence({items[0], items[1]}, {}, s, resolved), std::nullopt);
}

} // namespace
