// The first-value focus model: which items a current source vouches for,
// how they rank, and what the week and the coverage summary say.

#include "support/shortest_run.h"
#include "ui/main/wording_fixture.h"
#include "ui/today/model/first_value_snapshot.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <limits>

namespace fw::test {
namespace {

// Feeds hand-made tasks, sessions, exams and coverage to buildFirstValueSnapshot and checks the
// primary action, the week list, the counts and the coverage gaps that come back. Most tests start
// from inputs with a sync one minute old, change one thing and build again, so a changed result
// can be traced to that change. Time and time zone are fixed, which makes day and week borders
// exact. Coverage is passed by pointer to the test's own JSON, so an edit to that JSON shows in
// the next build without setting the input again.
const QString kHost = QStringLiteral("canvas.school.edu");

class FocusModelTest : public WordingTest {
protected:
    FocusModelTest() : english(UILanguage::English) {}

    QDateTime now = fixedNow(); // Monday 17:00 in Shanghai
    // Days and weeks are cut in this zone, not the machine's, so a deadline falls on the same date
    // wherever the tests run.
    AcademicCalendar calendar{QTimeZone("Asia/Shanghai")};
    LanguageScope english;

    FocusInputs freshInputs() const
    {
        FocusInputs inputs;
        inputs.lastSync = now.addSecs(-60);
        inputs.canvasHost = kHost;
        return inputs;
    }

    // Has what a Canvas task needs to be accepted under a fresh sync, so a test can add one field
    // and see its effect alone. The due time keeps its milliseconds for the tests at exact
    // borders. Distinct ids keep several tasks from counting as one.
    static Json canvasTask(int id, const QDateTime& due)
    {
        return {{"canvas_course_id", 1}, {"canvas_assignment_id", id}, {"course_code", "MAT101"},
                {"title", "Problem set " + std::to_string(id)}, {"due_at_utc", isoTextWithMs(due)}};
    }

    // Uses the fixture's clock. A test that needs another moment calls buildFirstValueSnapshot
    // itself and must move lastSync too, since freshness is judged against the moment passed in.
    FirstValueSnapshot build(const FocusInputs& inputs) const { return buildFirstValueSnapshot(inputs, now, calendar); }

    // The test's own coverage, read in place while it lives.
    static std::shared_ptr<const Json> inPlace(const Json& coverage) { return {std::shared_ptr<const Json>(), &coverage}; }
};

TEST_F(FocusModelTest, EveryTrustPathNamesItsSourceAndVerificationTime)
{
    // The three tasks are due one minute apart, Canvas first, then official, then external, so
    // their places in the week list are known and the checks can go by index.
    const QDateTime due = now.addDays(2);
    const QDateTime discovered = now.addSecs(-3600);
    const QDateTime checked = now.addSecs(-600);

    Json official = {{"canvas_course_id", 1}, {"title", "Reading"}, {"due_at_utc", isoText(due)},
                     {"academic_evidence",
                      {{{"kind", "official_course_requirement"}, {"text", "Read chapter 2"},
                        {"source_url", "https://canvas.school.edu/courses/1/pages/syllabus"}}}}};
    Json external = {{"canvas_course_id", 1},        {"title", "Lab"},
                     {"due_at_utc", isoText(due.addSecs(60))},   {"source_platform", "gradescope"},
                     {"external_task_id", "gs-1"},   {"external_state_verified", true},
                     {"source_labels", {"Gradescope", "Lab 3"}}};
    FocusInputs inputs = freshInputs();
    inputs.lastSync.reset();
    // The three times differ on purpose: coverage checked 2 minutes ago, discovery 60 minutes ago,
    // platform row 10 minutes ago. Each verifiedAt below can therefore match only one of them: the
    // official task takes the course's discovery time, the external one its row's last check.
    const Json coverage = {{"checked_at", isoText(now.addSecs(-120))},
                           {"courses",
                            {{{"course_id", 1},
                              {"source_discovery_at", isoText(discovered)},
                              {"academic_sources",
                               {{{"external", true}, {"source", "gradescope"}, {"task_state", "covered"},
                                 {"task_inventory_complete", true}, {"last_checked_at", isoText(checked)}}}}}}}};
    // The pointer has no owner and never frees the coverage, so the local JSON has to outlive
    // every build that uses these inputs.
    inputs.coverage = inPlace(coverage);
    inputs.tasks = {canvasTask(1, due.addSecs(-60)), official, external};

    FirstValueSnapshot snapshot = build(inputs);
    ASSERT_EQ(snapshot.week.size(), 2) << "without a usable sync the Canvas task drops";
    EXPECT_EQ(snapshot.week[0].source, QStringLiteral("Canvas · syllabus / requirements"));
    EXPECT_EQ(snapshot.week[0].verifiedAt, discovered);
    EXPECT_EQ(snapshot.week[1].source, QStringLiteral("Gradescope · Lab 3"));
    EXPECT_EQ(snapshot.week[1].verifiedAt, checked);

    // A fresh sync brings the Canvas task back at the front, being due first, and its verification
    // time is the sync itself.
    inputs.lastSync = now.addSecs(-60);
    snapshot = build(inputs);
    ASSERT_EQ(snapshot.week.size(), 3);
    EXPECT_EQ(snapshot.week[0].source, QStringLiteral("Canvas"));
    EXPECT_EQ(snapshot.week[0].verifiedAt, inputs.lastSync);

    // Official evidence on another host vouches for nothing.
    inputs.tasks = {official};
    inputs.canvasHost = QStringLiteral("other.school.edu");
    EXPECT_TRUE(build(inputs).week.isEmpty());
}

// An external task is vouched for by the first row on its platform of the
// course it belongs to, the course the row is listed under; a later row of
// the same course and platform, or a row listed under another course, does
// not stand in for it.
TEST_F(FocusModelTest, AnExternalTaskTakesItsCoursesFirstRowOnItsPlatform)
{
    const QDateTime due = now.addDays(2);
    const QDateTime checked = now.addSecs(-600);
    // Rows differ only in platform and check time, and name no course of their own, so only the
    // course they are listed under can tie them to a task.
    const auto row = [](const char* platform, const QDateTime& at) {
        return Json{{"external", true}, {"source", platform}, {"task_state", "covered"},
                    {"task_inventory_complete", true}, {"last_checked_at", isoText(at)}};
    };
    // This row claims course 1 but is listed under course 2. It was checked recently enough to
    // vouch for the task, so the first build would not be empty if the row's own course_id
    // decided.
    Json listedElsewhere = row("gradescope", checked);
    listedElsewhere["course_id"] = 1;
    // Course 1 lists a row of another platform, then a stale Gradescope row, then a fresh one. The
    // lookup has to pass over the first, stop at the second and not go on to the third.
    Json coverage = {{"courses",
                      {{{"course_id", 2}, {"academic_sources", {listedElsewhere}}},
                       {{"course_id", 1},
                        {"academic_sources",
                         {row("webwork", checked), row("gradescope", now.addSecs(-7200)), row("gradescope", checked)}}}}}};
    FocusInputs inputs = freshInputs();
    inputs.coverage = inPlace(coverage);
    inputs.tasks = {Json{{"canvas_course_id", 1}, {"title", "Lab"}, {"due_at_utc", isoText(due)},
                         {"source_platform", "gradescope"}, {"external_task_id", "gs-1"},
                         {"external_state_verified", true}}};
    EXPECT_TRUE(build(inputs).week.isEmpty()) << "the course's first Gradescope row was checked two hours ago";

    // Index 1 is the stale Gradescope row. Its new age of 900 seconds differs from the 600 of the
    // later row, so the verifiedAt check shows which of the two was used. The inputs see the edit
    // because they point at this JSON.
    coverage["courses"][1]["academic_sources"][1]["last_checked_at"] = isoText(now.addSecs(-900));
    const FirstValueSnapshot snapshot = build(inputs);
    ASSERT_EQ(snapshot.week.size(), 1);
    EXPECT_EQ(snapshot.week[0].verifiedAt, now.addSecs(-900));
}

TEST_F(FocusModelTest, CanvasAssignmentsWithAnExternalIdNeedCanvasToConfirmTheDueDate)
{
    // An external id alone holds the task back even with a fresh sync. Either of two records lifts
    // that: field_sources naming Canvas for due_at, or a due_date_sources entry from Canvas with
    // the task's due time. The first is erased before the second is tried, so each is shown to be
    // enough by itself.
    const QDateTime due = now.addDays(1);
    Json task = canvasTask(5, due);
    task["external_task_id"] = "ext-5";
    FocusInputs inputs = freshInputs();
    inputs.tasks = {task};
    EXPECT_FALSE(build(inputs).primary);

    task["field_sources"] = {{"due_at", "Canvas"}};
    inputs.tasks = {task};
    EXPECT_TRUE(build(inputs).primary);

    task.erase("field_sources");
    task["due_date_sources"] = {{{"source", "Canvas"}, {"due_at", isoText(due)}}};
    inputs.tasks = {task};
    EXPECT_TRUE(build(inputs).primary);
}

TEST_F(FocusModelTest, SyncFreshnessAllowsFiftySecondsAheadButNotSixtyOne)
{
    FocusInputs inputs = freshInputs();
    inputs.tasks = {canvasTask(1, now.addDays(1))};
    // A sync stamped slightly ahead of the clock still counts, but 61 seconds ahead does not. On
    // the other side, 601 seconds old, one second past ten minutes, is already stale.
    inputs.lastSync = now.addSecs(50);
    EXPECT_TRUE(build(inputs).primary);
    inputs.lastSync = now.addSecs(61);
    EXPECT_FALSE(build(inputs).primary);
    inputs.lastSync = now.addSecs(-601);
    EXPECT_FALSE(build(inputs).primary);
}

TEST_F(FocusModelTest, RanksReasonsAndTheEightDayHorizon)
{
    const QDateTime startOfToday = shanghai(2026, 9, 14);
    // Now is 17:00 on 14 September. Due at 20:00 is rank 0, at 20:01 rank 1, and at 16:00, already
    // past but still today, also rank 1. The horizon counts calendar days, not spans of 24 hours:
    // 21 September 23:00 is the seventh day and kept, while midnight one hour later starts the
    // eighth and is dropped. A rank of nullopt means no primary action is expected.
    struct Case {
        const char* name;
        QDateTime due;
        std::optional<int> rank;
        QString reason;
    } cases[] = {
        {"three hours ahead", now.addSecs(10800), 0, QStringLiteral("Due today; completion unverified")},
        {"a minute later", now.addSecs(10860), 1, QStringLiteral("Due today; completion unverified")},
        {"passed an hour ago", now.addSecs(-3600), 1, QStringLiteral("Due today; completion unverified")},
        {"yesterday", startOfToday.addSecs(-60), std::nullopt, {}},
        {"tomorrow", now.addDays(1), 2, QStringLiteral("Due tomorrow; start early")},
        {"seventh day", startOfToday.addDays(7).addSecs(23 * 3600), 2, QStringLiteral("7 days until the deadline")},
        {"eighth day", startOfToday.addDays(8), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        FocusInputs inputs = freshInputs();
        inputs.tasks = {canvasTask(1, c.due)};
        const FirstValueSnapshot snapshot = build(inputs);
        // Has to stop the test on a mismatch, because the lines below read the primary action
        // without testing it again.
        ASSERT_EQ(snapshot.primary.has_value(), c.rank.has_value()) << c.name;
        if (!c.rank)
            continue;
        EXPECT_EQ(snapshot.primary->rank, *c.rank) << c.name;
        EXPECT_EQ(snapshot.primary->reason, c.reason) << c.name;
    }

    LanguageScope chinese(UILanguage::Chinese);
    FocusInputs inputs = freshInputs();
    // Midnight at the start of 21 September is only 6 days and 7 hours away, yet the text says 7
    // days, since dates are compared.
    inputs.tasks = {canvasTask(1, startOfToday.addDays(7))};
    EXPECT_EQ(build(inputs).primary->reason, QStringLiteral("距离截止还有 7 天"));
}

TEST_F(FocusModelTest, RequiredBeforeClassAndScheduledDaysChooseTheirMomentAndReason)
{
    // The assignment is due in three days, but the class that requires it starts in one hour. The
    // earlier moment wins: the action's time becomes 18:00 today and the reason names the class,
    // not the deadline.
    Json required = canvasTask(1, now.addDays(3));
    required["required"] = true;
    required["due_before_session"] = isoText(now.addSecs(3600));
    Json scheduledToday = {{"canvas_course_id", 1}, {"canvas_announcement_id", 9}, {"title", "Today"},
                           {"scheduled_date", "2026-09-14"}};
    // The key speaks of today, but the date inside the text decides. It is 15 September, so the
    // item gets the reason for tomorrow. Neither scheduled item has a due time; the scheduled day
    // stands in for it.
    Json scheduledTomorrow = {{"canvas_course_id", 1}, {"canvas_announcement_id", 10}, {"title", "Tomorrow"},
                              {"scheduled_for_today", "planned for 2026-09-15"}};
    FocusInputs inputs = freshInputs();
    inputs.tasks = {required, scheduledToday, scheduledTomorrow};
    const FirstValueSnapshot snapshot = build(inputs);
    ASSERT_EQ(snapshot.week.size(), 3);
    EXPECT_EQ(snapshot.week[0].reason, QStringLiteral("Explicitly scheduled for today"));
    EXPECT_EQ(snapshot.week[1].reason, QStringLiteral("Explicitly required before the next class"));
    EXPECT_EQ(snapshot.week[1].when, now.addSecs(3600));
    EXPECT_EQ(snapshot.week[2].reason, QStringLiteral("Due tomorrow; start early"));
}

TEST_F(FocusModelTest, IdentityIsClaimedBeforeTheTrustTest)
{
    // Two pairs share an identity. The untrusted task comes first and claims "same" before its
    // unconfirmed external id drops it, so the trusted task behind it is left out as a duplicate.
    // The completed task is dropped before it can claim "other", so the open task with that
    // identity stays and is the only one in the week.
    Json untrusted = canvasTask(1, now.addDays(1));
    untrusted["completion_identity"] = "same";
    untrusted["external_task_id"] = "unconfirmed";
    Json trusted = canvasTask(2, now.addDays(2));
    trusted["completion_identity"] = "same";
    Json resolved = canvasTask(3, now.addDays(1));
    resolved["completion_identity"] = "other";
    resolved["completion_state"] = "user_completed";
    Json sameAsResolved = canvasTask(4, now.addDays(2));
    sameAsResolved["completion_identity"] = "other";

    FocusInputs inputs = freshInputs();
    inputs.tasks = {untrusted, trusted, resolved, sameAsResolved};
    const FirstValueSnapshot snapshot = build(inputs);
    ASSERT_EQ(snapshot.week.size(), 1) << "a task dropped before the identity test claims nothing";
    EXPECT_EQ(snapshot.week[0].key, QStringLiteral("other"));
}

TEST_F(FocusModelTest, DroppedTasks)
{
    const QDateTime due = now.addDays(1);
    // Each entry is put alone on a task due tomorrow that would otherwise become the primary
    // action, so each value is shown to be enough to drop it. The last one is a task that opens a
    // minute from now.
    const std::vector<std::pair<const char*, Json>> changes = {
        {"course_hidden", true}, {"task_actionable", false}, {"due_date_conflict", true},
        {"needs_user_confirmation", true}, {"applicability", "unknown"}, {"external_task_status", "not_open"},
        {"confidence", "MEDIUM"}, {"deadline_type", "recommended"}, {"external_open_at", isoText(now.addSecs(60))},
    };
    for (const auto& [key, value] : changes) {
        Json task = canvasTask(1, due);
        task[key] = value;
        FocusInputs inputs = freshInputs();
        inputs.tasks = {task};
        EXPECT_FALSE(build(inputs).primary) << key;
    }
}

TEST_F(FocusModelTest, WeekEndsAtTheComingMonday)
{
    const QDateTime sunday = shanghai(2026, 9, 20, 10);
    FocusInputs inputs = freshInputs();
    inputs.lastSync = sunday.addSecs(-60);
    // On Sunday at 10:00, the task due that evening is in the week and the one due on Monday is
    // not, though it is only a day away and well inside the eight-day horizon.
    inputs.tasks = {canvasTask(1, shanghai(2026, 9, 20, 20)), canvasTask(2, shanghai(2026, 9, 21, 10))};
    FirstValueSnapshot snapshot = buildFirstValueSnapshot(inputs, sunday, calendar);
    EXPECT_EQ(snapshot.deadlines, 1);
    EXPECT_EQ(snapshot.week.size(), 1);

    // Run on a Monday, the week goes up to the following Monday, not to the day itself. Of the
    // eight deadlines at noon from the 14th to the 21st, the last falls after the end at midnight
    // on the 21st, which leaves seven. The count covers them all, while the list stops at three.
    const QDateTime monday = shanghai(2026, 9, 14, 8);
    inputs.lastSync = monday;
    inputs.tasks.clear();
    for (int day = 14; day <= 21; ++day)
        inputs.tasks.push_back(canvasTask(day, shanghai(2026, 9, day, 12)));
    snapshot = buildFirstValueSnapshot(inputs, monday, calendar);
    EXPECT_EQ(snapshot.deadlines, 7) << "Monday through Sunday, not only the three shown";
    EXPECT_EQ(snapshot.week.size(), 3);
    EXPECT_EQ(weekEndAfter(monday, calendar), shanghai(2026, 9, 21));
}

// "Soon" is at most three hours ahead, to the millisecond, for a task, a
// class's required item and an exam alike.
TEST_F(FocusModelTest, TheSoonRankCountsMilliseconds)
{
    // The start time must be written with its milliseconds. Without them, a class one millisecond
    // past the three hours would read as exactly three hours ahead and get rank 0.
    const auto session = [](const QDateTime& start) {
        return Json{{"session_id", "s1"},
                    {"course_id", 1},
                    {"start_at", isoTextWithMs(start)},
                    {"pre_class_items",
                     {{{"intelligence_type", "specific_event"}, {"confidence", "high"}, {"required", "mandatory"},
                       {"title", ""}}}}};
    };
    const auto exam = [](const QDateTime& start) {
        return Json{{"id", "e1"}, {"start_at", isoTextWithMs(start)}, {"source_url", "https://x.example/e"}};
    };
    // Each adder puts one item of its kind into otherwise empty inputs, so the primary action can
    // only be that item and its rank comes from the offset alone.
    const struct {
        const char* kind;
        std::function<void(FocusInputs&, const QDateTime&)> add;
    } kinds[] = {
        {"task", [](FocusInputs& inputs, const QDateTime& when) { inputs.tasks = {canvasTask(1, when)}; }},
        {"session", [&](FocusInputs& inputs, const QDateTime& when) { inputs.sessions = {session(when)}; }},
        {"exam", [&](FocusInputs& inputs, const QDateTime& when) { inputs.assessments = {exam(when)}; }},
    };
    // Three hours is 10,800,000 ms, and that exact value still ranks 0. The marks 1 ms and 500 ms
    // later must rank 1; cutting the difference to whole seconds would turn both into 10,800 and
    // rank them 0.
    const struct {
        qint64 milliseconds;
        int rank;
    } marks[] = {{10800 * 1000 - 1, 0}, {10800 * 1000, 0}, {10800 * 1000 + 1, 1}, {10800 * 1000 + 500, 1}};
    for (const auto& kind : kinds) {
        for (const auto& mark : marks) {
            FocusInputs inputs = freshInputs();
            kind.add(inputs, now.addMSecs(mark.milliseconds));
            const FirstValueSnapshot snapshot = build(inputs);
            ASSERT_TRUE(snapshot.primary) << kind.kind << " " << mark.milliseconds;
            EXPECT_EQ(snapshot.primary->rank, mark.rank) << kind.kind << " " << mark.milliseconds << " ms ahead";
        }
    }
}

// A coverage grown to thousands of courses (inside the status document's
// cap) is read in place: building the snapshot for many tasks backed by
// official evidence costs a few copies of the coverage at most, not one
// per task, as it did when every task copied the course list to look up
// its course.
TEST_F(FocusModelTest, AGrownCoverageIsReadInPlace)
{
    constexpr int kCourses = 14000;
    constexpr int kTasks = 80;
    Json courses = Json::array();
    for (int i = 0; i < kCourses; ++i)
        courses.push_back(Json{{"course_id", 100 + i},
                               {"course_code", "COURSE " + std::to_string(i)},
                               {"source_discovery_at", isoText(now.addSecs(-3600))},
                               {"academic_sources",
                                {{{"source", "canvas"}, {"task_state", "covered"}, {"task_relevant", true},
                                  {"display_name", "Canvas course page with a name long enough to matter"},
                                  {"last_checked_at", isoText(now.addSecs(-600))}}}}});
    const Json coverage{{"checked_at", isoText(now.addSecs(-120))}, {"courses", courses}};
    FocusInputs inputs = freshInputs();
    inputs.lastSync.reset(); // the official path, which looks up each task's course
    inputs.coverage = inPlace(coverage);
    for (int i = 0; i < kTasks; ++i) {
        // Tasks point at the last 80 courses, ids 14099 down to 14020, so a search from the front
        // has to pass nearly the whole list for each one. The address carries the same course id
        // as the task.
        const std::string course = std::to_string(100 + kCourses - 1 - i);
        inputs.tasks.push_back(Json{{"canvas_course_id", 100 + kCourses - 1 - i},
                                    {"title", "Reading " + std::to_string(i)},
                                    {"due_at_utc", isoText(now.addDays(1))},
                                    {"academic_evidence",
                                     {{{"kind", "official_course_requirement"}, {"text", "Read chapter 2"},
                                       {"source_url", "https://canvas.school.edu/courses/" + course + "/pages/syllabus"}}}}});
    }
    const auto shortest = shortestRun;
    // Copying the coverage once is the unit of cost, measured on the same machine and data, so the
    // limit below scales with the machine's speed and is no fixed time.
    const qint64 copy = shortest([&] { Json copied = coverage; EXPECT_EQ(copied.size(), 2u); });
    FirstValueSnapshot snapshot;
    // The local variable hides the fixture's build method from its own declaration on, so the call
    // needs this->.
    const qint64 build = shortest([&] { snapshot = this->build(inputs); });
    RecordProperty("build ms", static_cast<int>(build / 1000000));
    RecordProperty("copy ms", static_cast<int>(copy / 1000000));
    EXPECT_EQ(snapshot.deadlines, kTasks) << "every task is vouched for by its course's official discovery";
    // A copy of the course list for each of the 80 tasks would cost far more than the 20 copies
    // allowed here, while the gap down to a few copies leaves room for noisy timing.
    EXPECT_LE(build, copy * 20) << "building took " << build / 1000000 << " ms, one copy of the coverage "
                                << copy / 1000000 << " ms";
}

TEST_F(FocusModelTest, SessionsAndExamsNeedAFreshSync)
{
    // The class starts in two hours, inside the three-hour limit, hence rank 0. Its required item
    // has an empty title, which the snapshot replaces with a general Chinese wording, even in
    // English.
    const Json session = {{"session_id", "s1"},
                          {"course_id", 1},
                          {"start_at", isoText(now.addSecs(7200))},
                          {"pre_class_items",
                           {{{"intelligence_type", "specific_event"}, {"confidence", "high"}, {"required", "mandatory"},
                             {"title", ""}}}}};
    const Json exam = {{"id", "e1"}, {"start_at", isoText(now.addDays(3))}, {"source_url", "https://x.example/e"}};
    // Of the three exams only the first counts: this one has no source address, and the next
    // starts on 22 September, the eighth day.
    Json noSource = exam;
    noSource["source_url"] = "";
    Json beyond = exam;
    beyond["start_at"] = isoText(shanghai(2026, 9, 22));
    Json tomorrowSession = session;
    tomorrowSession["start_at"] = isoText(now.addDays(1));

    FocusInputs inputs = freshInputs();
    inputs.sessions = {session, tomorrowSession};
    inputs.assessments = {exam, noSource, beyond};
    FirstValueSnapshot snapshot = build(inputs);
    ASSERT_TRUE(snapshot.primary);
    EXPECT_EQ(snapshot.primary->kind, QStringLiteral("session"));
    EXPECT_EQ(snapshot.primary->key, QStringLiteral("session:s1"));
    EXPECT_EQ(snapshot.primary->rank, 0);
    EXPECT_EQ(stringValue(snapshot.primary->item, "title"), QStringLiteral("课前必备事项"));
    EXPECT_TRUE(snapshot.primary->item["grading_significance"].is_object());
    ASSERT_EQ(snapshot.week.size(), 1) << "the week never holds a session";
    EXPECT_EQ(snapshot.week[0].key, QStringLiteral("exam:e1"));
    EXPECT_EQ(snapshot.week[0].reason, QStringLiteral("3 days until the assessment"));
    EXPECT_EQ(snapshot.exams, 1);

    // The same class and exams are still in the inputs. Without a sync nothing vouches for them,
    // so the action and the exam count both go.
    inputs.lastSync.reset();
    snapshot = build(inputs);
    EXPECT_FALSE(snapshot.primary);
    EXPECT_EQ(snapshot.exams, 0);
}

TEST_F(FocusModelTest, CoverageIsCompleteOnlyWhenCurrentAndWithoutGaps)
{
    FocusInputs inputs = freshInputs();
    // Everything needed for a complete result: a validity end still ahead, COMPLETE confidence and
    // a relevant row that is covered. The steps below spoil one condition at a time.
    Json coverage = {{"valid_until", isoText(now.addSecs(3600))},
                     {"task_coverage_confidence", "COMPLETE"},
                     {"courses",
                      {{{"course_id", 1}, {"course_code", "MAT101"},
                        {"academic_sources", {{{"task_relevant", true}, {"task_state", "covered"}}}}}}}};
    inputs.coverage = inPlace(coverage);
    FirstValueSnapshot snapshot = build(inputs);
    EXPECT_TRUE(snapshot.complete);
    EXPECT_TRUE(snapshot.gaps.empty());

    // The coverage JSON is unchanged; only the sync is now 700 seconds old, past the ten-minute
    // limit. That alone makes the result incomplete and turns the covered row into a gap.
    inputs.lastSync = now.addSecs(-700);
    snapshot = build(inputs);
    EXPECT_FALSE(snapshot.complete);
    ASSERT_EQ(snapshot.gaps.size(), 1u) << "an internal covered row is a gap while the coverage is not current";
    EXPECT_EQ(snapshot.gaps[0].courseCode(), "MAT101");

    // The sync is made fresh again so that the unreadable validity end is the only fault left. It
    // must count as not current, not as having no end.
    inputs.lastSync = now;
    coverage["valid_until"] = "garbage";
    EXPECT_FALSE(build(inputs).complete);

    // Default inputs have no sync, host or coverage and must still give a usable, empty snapshot.
    // No gaps are listed although it is incomplete, so an empty gap list alone does not mean
    // complete coverage.
    const FirstValueSnapshot empty = build(FocusInputs{});
    EXPECT_FALSE(empty.primary);
    EXPECT_TRUE(empty.week.isEmpty());
    EXPECT_EQ(empty.deadlines + empty.exams, 0);
    EXPECT_FALSE(empty.complete);
    EXPECT_TRUE(empty.gaps.empty());
}

} // namespace
} // namespace fw::test
