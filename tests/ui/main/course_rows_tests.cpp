// The Courses page: visible courses, card texts, task rows, the official
// schedule section and the expanded content.
#include "core/task_ordering.h"
#include "ui/main/courses/course_rows.h"
#include "ui/main/courses/expanded_course.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

const Json kCourse{{"course_code", "MATH 221"}, {"canvas_course_id", 41021}, {"name", "MATH 221: 多变量微积分 Multivariable Calculus"}};

TaskItem task(Json data)
{
    if (!data.contains("course_code"))
        data["course_code"] = "MATH 221";
    return TaskItem{data};
}

TaskItem official(const std::string& id, const std::string& state)
{
    Json data{{"type", "official_schedule_requirement"}, {"official_requirement_id", id}, {"title", "Lab " + id}};
    if (!state.empty())
        data["official_requirement_state"] = state;
    return task(data);
}

class CoursePage : public WordingTest {
protected:
    CourseCardInputs inputs(QList<TaskItem> tasks)
    {
        CourseCardInputs result;
        result.openCourseTasks = [tasks, this](const Json& course) { return openCourseTasks(tasks, course, clock); };
        result.gradeSummaryText = [](const Json& grade) { return QStringLiteral("summary ") + stringValue(grade, "course_code"); };
        return result;
    }
};

TEST_F(CoursePage, EmptyStoreShowsTheEmptyStateAllHiddenShowsNothing)
{
    LanguageScope language(UILanguage::English);
    const CoursesPageTexts empty = coursesPageTexts({}, {}, inputs({}), clock);
    ASSERT_TRUE(empty.emptyState);
    EXPECT_EQ(*empty.emptyState, (EmptyStateTexts{QStringLiteral("No courses have been read"), QStringLiteral("Refresh to check again.")}));
    const CoursesPageTexts hidden = coursesPageTexts({CourseItem{kCourse}}, [](auto) { return true; }, inputs({}), clock);
    EXPECT_FALSE(hidden.emptyState);
    EXPECT_TRUE(hidden.cards.isEmpty());
    // A course without an integer id is never hidden.
    const CourseItem stringID{Json{{"course_code", "X"}, {"canvas_course_id", "41021"}}};
    EXPECT_EQ(visibleCourses({stringID, CourseItem{kCourse}}, [](auto id) { return id.has_value(); }), QList<CourseItem>{stringID});
}

TEST_F(CoursePage, OnlyHistoricalEntry)
{
    LanguageScope language(UILanguage::English);
    const CourseCardTexts card = courseCardTexts(CourseItem{kCourse}, inputs({official("a", "elapsed_verified")}), clock);
    EXPECT_EQ(card.summaryLine, QStringLiteral("Historical schedule completion and late windows are unverified"));
    EXPECT_EQ(card.badges, (QStringList{QStringLiteral("Next 7 days · 0 items"),
                                        QStringLiteral("Historical / out-of-window schedule · 1 entries")}));
    EXPECT_FALSE(card.nextTaskTitle);
}

TEST_F(CoursePage, PendingAndHistoricalEntriesNameThePendingOne)
{
    LanguageScope language(UILanguage::English);
    const CourseCardTexts card = courseCardTexts(
        CourseItem{kCourse}, inputs({official("a", "outside_window_verified"), official("b", "")}), clock);
    EXPECT_EQ(card.summaryLine, QStringLiteral("Official schedule requirements await verification"));
    EXPECT_EQ(card.badges, (QStringList{QStringLiteral("Next 7 days · 0 items"),
                                        QStringLiteral("Official schedule · 1 unverified entries"),
                                        QStringLiteral("Historical / out-of-window schedule · 1 entries")}));
}

TEST_F(CoursePage, FirstOrdinaryTaskAndWeekCountInBothLanguages)
{
    const QList<TaskItem> tasks{
        task({{"title", "Later"}, {"type", "assignment"}, {"due_at_utc", isoText(fixedNow().addDays(20))}}),
        task({{"title", "Problem Set 3"}, {"type", "announcement_hidden_task"}, {"due_at_utc", isoText(fixedNow().addDays(2))}}),
        task({{"title", "Other course"}, {"course_code", "CSC 209"}, {"due_at_utc", isoText(fixedNow().addDays(1))}}),
    };
    {
        LanguageScope language(UILanguage::English);
        const CourseCardTexts card = courseCardTexts(CourseItem{kCourse}, inputs(tasks), clock);
        EXPECT_EQ(card.nextTaskTitle, QStringLiteral("Pending task: Problem Set 3"));
        ASSERT_TRUE(card.nextTaskTime);
        EXPECT_EQ(card.nextTaskTime->tone, Tone::Orange); // due within 48 hours
        EXPECT_EQ(card.badges, (QStringList{QStringLiteral("Next 7 days · 1 item"), QStringLiteral("Task found in an announcement")}));
        EXPECT_FALSE(card.summaryLine);
    }
    LanguageScope language(UILanguage::Chinese);
    const CourseCardTexts card = courseCardTexts(CourseItem{kCourse}, inputs(tasks), clock);
    EXPECT_EQ(card.nextTaskTitle, QStringLiteral("下一项：Problem Set 3"));
    EXPECT_EQ(card.badges[0], QStringLiteral("未来 7 天 · 1 项"));
}

TEST_F(CoursePage, HeaderGradeAndNextAssessment)
{
    LanguageScope language(UILanguage::English);
    Json course = kCourse;
    course["course_code"] = "MATH 221 LEC0101";
    course["resource_course_suggestion"] = false;
    CourseCardInputs given = inputs({});
    given.expanded = {QStringLiteral("MATH 221 LEC0101")};
    given.gradeCourses = {Json{{"course_id", 1}, {"course_code", "wrong"}}, Json{{"course_id", 41021}, {"course_code", "right"}}};
    given.assessments = {
        AssessmentItem{Json{{"course_id", 41021}, {"applicability", "unknown"}, {"title", "Unconfirmed"}, {"start_at", isoText(fixedNow().addDays(1))}}},
        AssessmentItem{Json{{"course_id", 41021}, {"applicability", "applicable"}, {"title", "Midterm 2"}, {"location_name", "EX 100"},
                            {"course_weight", 20}, {"start_at", "2026-09-23T10:00:00Z"}}},
    };
    const CourseCardTexts card = courseCardTexts(CourseItem{course}, given, clock);
    EXPECT_EQ(card.shortCode, QStringLiteral("MATH 221 LEC0101")) << "a cut code names another course";
    // Expanded or not, the header's button keeps its name; its state says which.
    EXPECT_EQ(card.accessibilityLabel, QStringLiteral("Expand course MATH 221 LEC0101"));
    EXPECT_EQ(card.title, QStringLiteral("多变量微积分 Multivariable Calculus"));
    EXPECT_TRUE(card.expanded);
    EXPECT_EQ(card.chevronSymbol, QStringLiteral("chevron.up"));
    EXPECT_FALSE(card.resourceHint);
    EXPECT_EQ(card.gradeSummary, QStringLiteral("summary right"));
    ASSERT_TRUE(card.nextAssessment);
    EXPECT_EQ(card.nextAssessment->title, QStringLiteral("Next assessment: Midterm 2"));
    EXPECT_EQ(card.nextAssessment->timeAndPlace, QStringLiteral("Wed, Sep 23 · 6:00 PM · EX 100"));
    EXPECT_EQ(card.nextAssessment->weight, QStringLiteral("Course weight: 20%"));
}

TEST_F(CoursePage, GradeCourseWithoutIdMatchesCourseWithoutId)
{
    const Json noID{{"course_code", "X"}};
    EXPECT_EQ(gradeCourseFor({Json{{"course_id", 5}}, Json{{"title", "none"}}}, noID), (Json{{"title", "none"}}));
    EXPECT_EQ(gradeCourseFor({Json{{"title", "none"}}}, kCourse), std::nullopt);
}

TEST_F(CoursePage, ExpansionTogglesAndIsSharedByCode)
{
    QSet<QString> expanded = toggledExpansion({}, QStringLiteral("MATH 221"));
    EXPECT_EQ(expanded, QSet<QString>{QStringLiteral("MATH 221")});
    const CourseCardInputs given = [&] { CourseCardInputs value = inputs({}); value.expanded = expanded; return value; }();
    EXPECT_TRUE(courseCardTexts(CourseItem{kCourse}, given, clock).expanded);
    EXPECT_TRUE(courseCardTexts(CourseItem{Json{{"course_code", "MATH 221"}, {"canvas_course_id", 2}}}, given, clock).expanded);
    EXPECT_TRUE(toggledExpansion(expanded, QStringLiteral("MATH 221")).isEmpty());
}

TEST_F(CoursePage, OfficialScheduleSectionNotes)
{
    LanguageScope language(UILanguage::English);
    const TaskItem pending = official("p", "");
    const TaskItem historical = official("h", "elapsed_verified");
    const TaskItem ordinary = task({{"title", "Homework"}});
    EXPECT_EQ(officialScheduleSection({}, {}, {}, kCourse, {}).emptyListNote, QStringLiteral("No pending items found in this scan."));
    const OfficialScheduleSectionTexts pendingOnly = officialScheduleSection({pending}, {}, {}, kCourse, {});
    EXPECT_EQ(pendingOnly.inWindowTitle, QStringLiteral("Official schedule requirements · entry and completion unverified"));
    ASSERT_EQ(pendingOnly.inWindowRows.size(), 1);
    EXPECT_EQ(pendingOnly.inWindowRows[0].detailsButton, QStringLiteral("Details"));
    EXPECT_FALSE(pendingOnly.inWindowRows[0].scheduleLink); // no Canvas URL
    EXPECT_EQ(pendingOnly.emptyListNote, QStringLiteral("No verified task entry. Review the official schedule requirements above."));
    const OfficialScheduleSectionTexts historicalOnly = officialScheduleSection({}, {historical}, {}, kCourse, {});
    EXPECT_FALSE(historicalOnly.inWindowTitle);
    EXPECT_EQ(historicalOnly.historicalLabel, QStringLiteral("Historical / out-of-window official schedule · completion unverified"));
    EXPECT_FALSE(historicalOnly.historicalRows[0].detailsButton);
    EXPECT_EQ(historicalOnly.emptyListNote,
              QStringLiteral("Historical schedules do not confirm completion; late action windows are unverified."));
    EXPECT_FALSE(officialScheduleSection({pending}, {historical}, {ordinary}, kCourse, {}).emptyListNote);
}

TEST_F(CoursePage, CompletedRecordsOfTheCourse)
{
    const QList<TaskItem> store{
        task({{"title", "a"}, {"type", "assignment"}, {"canvas_assignment_id", 1}, {"manual_completion_allowed", true}, {"completion_state", "user_completed"}}),
        task({{"title", "b"}, {"type", "assignment"}, {"canvas_assignment_id", 2}, {"manual_completion_allowed", true}, {"completion_state", "verified_completed"}}),
        task({{"title", "c"}, {"type", "assignment"}, {"canvas_assignment_id", 3}, {"manual_completion_allowed", true}, {"completion_state", "user_completed"}}),
        task({{"title", "missing flag"}, {"completion_state", "user_completed"}}),
        task({{"title", "false flag"}, {"manual_completion_allowed", false}, {"completion_state", "user_completed"}}),
        task({{"title", "other"}, {"course_code", "CSC 209"}, {"manual_completion_allowed", true}, {"completion_state", "user_completed"}}),
    };
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(officialScheduleSection({}, {}, {}, kCourse, store).completedLabel, QStringLiteral("已完成 · 3"));
    }
    LanguageScope language(UILanguage::English);
    const OfficialScheduleSectionTexts section = officialScheduleSection({}, {}, {}, kCourse, store);
    EXPECT_EQ(section.completedLabel, QStringLiteral("Completed · 3"));
    EXPECT_EQ(section.completedRecords, store.mid(0, 3));
    // Records without a code belong to a course without a code.
    EXPECT_EQ(tasksOfCourse({TaskItem{Json{{"title", "x"}}}}, Json::object()).size(), 1);
}

TEST_F(CoursePage, CourseTaskRowLinksOnlyCanvasUrls)
{
    LanguageScope language(UILanguage::English);
    const CourseTaskRowTexts row = courseTaskRow(task({{"title", "PS"}, {"type", "quiz"}, {"canvas_url", "javascript:alert(1)"}}));
    EXPECT_FALSE(row.viewButton);
    EXPECT_EQ(row.detailsButton, QStringLiteral("Task details"));
    EXPECT_TRUE(row.timeAndSource.endsWith(QStringLiteral(" · Canvas · Quiz")));
    EXPECT_EQ(courseTaskRow(task({{"canvas_url", "https://canvas.example.edu/a"}})).viewURL,
              QUrl(QStringLiteral("https://canvas.example.edu/a")));
}

class ExpandedCourse : public WordingTest {};

Json session(int index, int endHoursFromNow, const std::string& status = "scheduled")
{
    return Json{{"course_id", 41021}, {"session_id", "s" + std::to_string(index)}, {"section", "LEC0101"},
                {"status", status}, {"start_at", isoText(fixedNow().addSecs(3600 * (endHoursFromNow - 1)))},
                {"end_at", isoText(fixedNow().addSecs(3600 * endHoursFromNow))}};
}

TEST_F(ExpandedCourse, UpcomingClassesFirstThreeInDocumentOrder)
{
    Json noEnd = session(9, 5);
    noEnd.erase("end_at");
    const Json sessions{{"sessions", {session(1, -2), noEnd, session(2, 50), session(3, 30, "cancelled"), session(4, 3),
                                      session(5, 4), session(6, 1), Json{{"course_id", 7}, {"end_at", isoText(fixedNow().addDays(1))}}}}};
    JsonList ids;
    for (const Json& item : upcomingClasses(sessions, kCourse, clock))
        ids.push_back(item["session_id"]);
    EXPECT_EQ(ids, (JsonList{"s2", "s4", "s5"}));
    EXPECT_TRUE(upcomingClasses(Json::object(), kCourse, clock).empty());
}

TEST_F(ExpandedCourse, ContentInEnglish)
{
    LanguageScope language(UILanguage::English);
    ExpandedCourseInputs inputs;
    inputs.confirmedClassSessions = Json{{"sessions", {session(1, 26)}}};
    inputs.sessionWording.typeLabel = [](const Json&) { return QStringLiteral("Lecture"); };
    inputs.sessionWording.locationText = [](const Json&) { return QStringLiteral("BA 1130"); };
    inputs.courseIntelligence = {Json{{"course_identity", "41021"}, {"n", 0}}, Json{{"course_identity", {{"course_id", 41021}}}, {"n", 1}},
                                 Json{{"course_identity", {{"course_id", 41021}}}, {"n", 2}}};
    inputs.assessments = {
        AssessmentItem{Json{{"course_id", 41021}, {"applicability", "unknown"}, {"title", "Section quiz"}}},
        AssessmentItem{Json{{"course_id", 41021}, {"applicability", "applicable"}, {"title", "Ended"}, {"end_at", isoText(fixedNow().addDays(-1))}}},
    };
    inputs.openTasks = {official("h", "elapsed_verified")};
    const ExpandedCourseTexts texts = expandedCourseTexts(kCourse, inputs, clock);
    EXPECT_FALSE(texts.gradeCourse);
    EXPECT_EQ(texts.upcomingTitle, QStringLiteral("Upcoming classes"));
    ASSERT_EQ(texts.upcomingClasses.size(), 1);
    EXPECT_EQ(texts.upcomingClasses[0].typeAndSection, QStringLiteral("Lecture · LEC0101"));
    EXPECT_EQ(texts.upcomingClasses[0].startAndLocation, QStringLiteral("Tue, Sep 15 · 6:00 PM · BA 1130"));
    ASSERT_TRUE(texts.courseStructure);
    EXPECT_EQ((*texts.courseStructure)["n"], 1); // the first matching document only
    EXPECT_TRUE(texts.taskRows.isEmpty());
    EXPECT_EQ(texts.officialSchedule.historicalRows.size(), 1);
    EXPECT_TRUE(texts.assessmentCards.isEmpty());
    EXPECT_EQ(texts.noAssessmentsNote, QStringLiteral("No exams or quizzes found."));
    ASSERT_TRUE(texts.unconfirmed);
    EXPECT_EQ(texts.unconfirmed->label, QStringLiteral("1 additional entries have unverified class applicability"));
    EXPECT_EQ(texts.unconfirmed->titles, QStringList{QStringLiteral("Section quiz")});
}

TEST_F(ExpandedCourse, ChineseStartTextAndNoUpcomingWithoutConfirmedTimetable)
{
    LanguageScope language(UILanguage::Chinese);
    ExpandedCourseInputs inputs;
    inputs.confirmedClassSessions = Json{{"sessions", {session(1, 26)}}};
    inputs.gradeCourses = {Json{{"course_id", 41021}}};
    ExpandedCourseTexts texts = expandedCourseTexts(kCourse, inputs, clock);
    EXPECT_TRUE(texts.gradeCourse);
    EXPECT_EQ(texts.upcomingClasses[0].startAndLocation, QStringLiteral("9月15日 周二 · 18:00 · "));
    EXPECT_EQ(texts.noAssessmentsNote, QStringLiteral("暂未发现考试与测验。"));
    inputs.confirmedClassSessions = Json::object();
    texts = expandedCourseTexts(kCourse, inputs, clock);
    EXPECT_FALSE(texts.upcomingTitle);
    EXPECT_TRUE(texts.upcomingClasses.isEmpty());
}

} // namespace
