// The Today projection: what the page may show, the deadline order and
// tests, the wordings of days and countdowns, and the risk lines.

#include "ui/main/wording_fixture.h"
#include "ui/today/model/source_risks.h"
#include "ui/today/model/today_projection.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

// Sets English for the life of the fixture, since most expected texts are English. Tests that
// check Chinese wording open an inner scope, which ends before this one.
class ProjectionTest : public WordingTest {
protected:
    ProjectionTest() : english(UILanguage::English) {}

    LanguageScope english;
    QDateTime now = fixedNow();

    // A sync that succeeded a minute ago and a confirmed schedule. Coverage details are left
    // unset, so a test on risk lines has to supply them itself.
    TodayStoreInputs inputs() const
    {
        TodayStoreInputs in;
        in.clock = &clock;
        in.lastSuccess = now.addSecs(-60);
        in.syncStateCode = QStringLiteral("OK");
        in.hasConfirmedSchedule = true;
        return in;
    }
    // The id must be numeric text because std::stoi throws on anything else. It returns in the
    // identifier, so "2" becomes "MAT101:assignment:2".
    static TaskItem task(const std::string& id, const QDateTime& due)
    {
        return TaskItem{{{"course_code", "MAT101"}, {"type", "assignment"}, {"canvas_course_id", 1},
                         {"canvas_assignment_id", std::stoi(id)}, {"title", "Task " + id}, {"due_at_utc", isoText(due)}}};
    }
};

TEST_F(ProjectionTest, DeadlineListOrderAndMembership)
{
    TodayStoreInputs in = inputs();
    // Tasks 5 to 8 are due tomorrow, earlier than 2, 3 and 9, so it is their status, type or
    // confidence that keeps them out of the list, not their date.
    TaskItem notOpen = task("5", now.addDays(1));
    notOpen.data["external_task_status"] = "not_open";
    TaskItem closed = task("6", now.addDays(1));
    closed.data["external_task_status"] = "closed";
    TaskItem recommended = task("7", now.addDays(1));
    recommended.data["deadline_type"] = "recommended";
    TaskItem lowConfidence = task("8", now.addDays(1));
    lowConfidence.data["confidence"] = "LOW";
    TaskItem highConfidence = task("9", now.addDays(4));
    highConfidence.data["confidence"] = "High";
    // Given out of order on purpose. Tasks 3 and 2 share one due time, so the identifier has to
    // break the tie.
    in.tasks = {task("3", now.addDays(2)), task("2", now.addDays(2)), task("1", now.addDays(-3)), notOpen, closed,
                recommended, lowConfidence, highConfidence};
    const FusionTodayProjection p(in, now);

    QStringList ids;
    for (const TaskItem& t : p.dueTasks())
        ids << t.id();
    // Overdue first, then by due time and identifier. Task 9 stays because "High" passes whatever
    // its capitals.
    EXPECT_EQ(ids, (QStringList{"MAT101:assignment:1", "MAT101:assignment:2", "MAT101:assignment:3",
                                "MAT101:assignment:9"}));
    EXPECT_EQ(p.nextDueTask()->id(), QStringLiteral("MAT101:assignment:1"));
    // Being left out and being uncertain are separate answers: a task that is not open yet is off
    // the list but not uncertain, while a closed one is both.
    EXPECT_FALSE(p.isUncertainTask(notOpen));
    EXPECT_TRUE(p.isUncertainTask(closed));
    EXPECT_TRUE(p.isRecommendedTask(recommended));
    EXPECT_TRUE(p.needsConfirmation(lowConfidence));
    EXPECT_FALSE(p.needsConfirmation(highConfidence));
}

TEST_F(ProjectionTest, CalendarEventsTakeTheirLocalDayAndNoClockTime)
{
    // The two dates disagree: the moment is ten minutes from now, the local day is tomorrow. The
    // local day wins and is read as midnight in Shanghai, so the ten minutes neither give a time
    // of day nor pass the two hour test.
    const TaskItem event{{{"type", "calendar_event"}, {"due_at_utc", isoText(now.addSecs(600))},
                          {"due_date_local", "2026-09-15"}}};
    const FusionTodayProjection p(inputs(), now);
    EXPECT_EQ(p.dueDate(event), shanghai(2026, 9, 15));
    EXPECT_EQ(p.dueTimeText(event), QStringLiteral("Time unspecified"));
    EXPECT_FALSE(p.isDueWithinTwoHours(event));
}

TEST_F(ProjectionTest, TwoHourTestAndCountdownWording)
{
    const FusionTodayProjection p(inputs(), now);
    // The mark itself belongs to the window: 7200 seconds is inside, 7201 is not. There is no
    // lower limit, so a task a week overdue passes too.
    EXPECT_TRUE(p.isDueWithinTwoHours(task("1", now.addSecs(7200))));
    EXPECT_FALSE(p.isDueWithinTwoHours(task("1", now.addSecs(7201))));
    EXPECT_TRUE(p.isDueWithinTwoHours(task("1", now.addDays(-7))));
    // To the millisecond: half a second past the mark is past it.
    const struct {
        qint64 milliseconds;
        bool within;
    } marks[] = {{7200 * 1000 - 1, true}, {7200 * 1000, true}, {7200 * 1000 + 1, false}, {7200 * 1000 + 500, false}};
    for (const auto& mark : marks) {
        TaskItem due = task("1", now);
        // Replaces the helper's due text with one that carries milliseconds, so a deadline can
        // miss the mark by a single one. Comparing in whole seconds would let the last two rows
        // pass.
        due.data["due_at_utc"] = isoTextWithMs(now.addMSecs(mark.milliseconds));
        EXPECT_EQ(p.isDueWithinTwoHours(due), mark.within) << mark.milliseconds << " ms ahead";
    }

    // Seconds are cut to whole minutes towards zero: -30 gives 0 and has not passed, -60 gives -1
    // and has. From 1440 minutes on, whole days are shown, so 2879 minutes is still 1 day and 2880
    // is 2.
    struct Case {
        qint64 seconds;
        const char* english;
    } cases[] = {
        {-30, "In 0 min"}, {-60, "Deadline passed · completion unverified"}, {59 * 60 + 59, "In 59 min"},
        {3600, "In 1 h 0 min"}, {1439 * 60, "In 23 h 59 min"}, {1440 * 60, "1 days until the deadline"},
        {2879 * 60, "1 days until the deadline"}, {2880 * 60, "2 days until the deadline"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.countdownText(now.addSecs(c.seconds)), QString::fromUtf8(c.english)) << c.seconds;
    // p was built while English was set. The wording follows the language at the time of the call,
    // not at construction.
    LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(p.countdownText(now.addSecs(1440 * 60)), QStringLiteral("距离截止还有 1 天"));
}

TEST_F(ProjectionTest, DayLabelsUseCalendarDays)
{
    // One minute before midnight, where counting hours and counting dates differ. 0:01 on the 15th
    // is two minutes away yet is Tomorrow; 0:01 on the 16th is 24 hours and 2 minutes away and
    // gets its date. 8:00 that morning is past but still Today.
    const QDateTime lateEvening = shanghai(2026, 9, 14, 23, 59);
    const FusionTodayProjection p(inputs(), lateEvening);
    EXPECT_EQ(p.dayLabel(shanghai(2026, 9, 14, 8)), QStringLiteral("Today"));
    EXPECT_EQ(p.dayLabel(shanghai(2026, 9, 15, 0, 1)), QStringLiteral("Tomorrow"));
    EXPECT_EQ(p.dayLabel(shanghai(2026, 9, 16, 0, 1)), QStringLiteral("Sep 16"));
}

TEST_F(ProjectionTest, AssessmentsStayWhenUndatedAndLeaveOnceEnded)
{
    TodayStoreInputs in = inputs();
    const AssessmentItem undated{{{"id", "a"}, {"applicability", "applicable"}}};
    // The end decides, even though the start lies an hour ahead.
    const AssessmentItem ended{{{"id", "b"}, {"applicability", "applicable"}, {"end_at", isoText(now.addSecs(-1))},
                                {"start_at", isoText(now.addSecs(3600))}}};
    // An end equal to now has not passed yet, so this one stays while b, a second earlier, goes.
    const AssessmentItem endsNow{{{"id", "c"}, {"applicability", "applicable"}, {"end_at", isoText(now)}}};
    const AssessmentItem hidden{{{"id", "d"}, {"course_id", 42}, {"start_at", isoText(now.addDays(1))}}};
    in.assessments = {undated, ended, endsNow, hidden};
    // An empty id never equals 42, so assessments without a course are not hidden by this test.
    in.isCourseHidden = [](std::optional<std::int64_t> id) { return id == 42; };
    const FusionTodayProjection p(in, now);
    ASSERT_EQ(p.assessments().size(), 2);
    EXPECT_EQ(p.assessments()[0].id(), QStringLiteral("a"));
    EXPECT_EQ(p.assessments()[1].id(), QStringLiteral("c"));
    ASSERT_EQ(p.uncertainAssessments().size(), 2) << "undated, and dated only by its end";
}

TEST_F(ProjectionTest, CourseTitles)
{
    // The title is the trimmed text after the first colon, so later colons belong to it: "A: B: C"
    // gives "B: C". When nothing follows the colon, the text before it is used, and a missing name
    // gives an empty title.
    EXPECT_EQ(courseTitle({{"name", "MAT101: Calculus I"}}), QStringLiteral("Calculus I"));
    EXPECT_EQ(courseTitle({{"name", "  Calculus  "}}), QStringLiteral("Calculus"));
    EXPECT_EQ(courseTitle({{"name", "A: B: C"}}), QStringLiteral("B: C"));
    EXPECT_EQ(courseTitle({{"name", "MAT101:"}}), QStringLiteral("MAT101"));
    EXPECT_EQ(courseTitle(Json::object()), QString());
}

TEST_F(ProjectionTest, AFailingSyncNeverPresentsCanvasItemsAsFreshlyChecked)
{
    TodayStoreInputs in = inputs();
    in.tasks = {task("1", now.addDays(1))};
    // The control case: with a good sync this same task does give a primary focus, so the failures
    // below come from the sync code alone.
    EXPECT_TRUE(FusionTodayProjection(in, now).focus().primary);
    for (const char* code : {"ERROR", "OFFLINE", "STALE"}) {
        in.syncStateCode = QString::fromLatin1(code);
        EXPECT_FALSE(FusionTodayProjection(in, now).focus().primary) << code;
    }
}

TEST_F(ProjectionTest, SourceRiskStates)
{
    // Shows which field wins when both are set: a failed task state beats a connection that needs
    // sign-in, but an expired connection beats a stale task state. "known_not_connected" means
    // disconnected as a task state and unknown as a connection state.
    struct Case {
        Json source;
        const char* state;
    } cases[] = {
        {{{"task_state", "failed"}, {"connection_state", "authentication_required"}}, "failed"},
        {{{"task_state", "stale"}, {"connection_state", "expired"}}, "login"},
        {{{"connection_state", "known_not_connected"}}, "unknown"},
        {{{"task_state", "known_not_connected"}}, "disconnected"},
        {{{"connection_state", "stale"}}, "stale"},
        {Json::object(), "unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceRiskState(c.source), QString::fromLatin1(c.state)) << c.source.dump();
}

TEST_F(ProjectionTest, RiskLinesCountWhatCannotBeVouchedFor)
{
    TodayStoreInputs in = inputs();
    TaskItem conflict = task("1", now.addDays(1));
    conflict.data["due_date_conflict"] = true;
    TaskItem unconfirmed = task("2", now.addDays(1));
    unconfirmed.data["needs_user_confirmation"] = true;
    TaskItem undated{{{"title", "x"}}};
    // Task 4 is of the plain kind that adds no line. The other three tasks and the assessment make
    // up the 3 items and the 1 conflict.
    in.tasks = {conflict, unconfirmed, undated, task("4", now.addDays(1))};
    in.assessments = {AssessmentItem{{{"id", "a"}}}};
    // One source asks for sign-in through its task state and the other through its connection
    // state; both are counted, which gives 2. The count of unidentified sources is taken from the
    // document.
    in.syncDetails = std::make_shared<const Json>(
        Json{{"task_source_coverage",
              {{"unknown_source_count", 1},
               {"courses",
                {{{"course_id", 1},
                  {"academic_sources",
                   {{{"task_relevant", true}, {"task_state", "authentication_required"}},
                    {{"task_relevant", true}, {"connection_state", "expired"}}}}}}}}}});
    in.hasConfirmedSchedule = false;
    EXPECT_EQ(riskLines(FusionTodayProjection(in, now)),
              (QStringList{"3 items to confirm", "1 deadline conflict", "2 sources need sign-in",
                           "1 source purposes unidentified", "Personal schedule unconfirmed"}));

    in.syncStateCode = QStringLiteral("ERROR");
    // The headline is shown as given, so it stays English among the Chinese lines.
    in.syncHeadline = QStringLiteral("Sync failed");
    // An empty document is not the same as good coverage: it brings up the line that coverage has
    // not been fully verified.
    in.syncDetails = std::make_shared<const Json>(Json::object());
    in.tasks.clear();
    in.assessments.clear();
    LanguageScope chinese(UILanguage::Chinese);
    EXPECT_EQ(riskLines(FusionTodayProjection(in, now)),
              (QStringList{"Sync failed", "来源覆盖尚未完整核验", "个人课表尚未确认"}));
}

TEST_F(ProjectionTest, NoRiskLinesWhenEverythingIsVouchedFor)
{
    TodayStoreInputs in = inputs();
    // What silence takes here: coverage valid for ten more minutes, complete confidence and a
    // course whose source list is present but empty.
    in.syncDetails = std::make_shared<const Json>(
        Json{{"task_source_coverage",
              {{"valid_until", isoText(now.addSecs(600))},
               {"task_coverage_confidence", "COMPLETE"},
               {"courses", {{{"course_id", 1}, {"academic_sources", Json::array()}}}}}}});
    in.tasks = {task("1", now.addDays(1))};
    EXPECT_TRUE(riskLines(FusionTodayProjection(in, now)).isEmpty());
}

} // namespace
} // namespace fw::test
