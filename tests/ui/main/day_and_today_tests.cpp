// The academic day view with its date bar, and the Today page host's choices.
#include "ui/main/day_navigation.h"
#include "ui/main/today_page_host.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

class DayView : public WordingTest {
protected:
    AcademicCalendar calendar{QTimeZone("Asia/Shanghai")};
};

QStringList dayKeys(const QList<QDateTime>& days, const AcademicCalendar& calendar)
{
    QStringList keys;
    for (const QDateTime& day : days)
        keys.append(calendarDayKey(day, calendar));
    return keys;
}

TEST_F(DayView, WeekRunsMondayToSundayAcrossMonthAndYearEnds)
{
    EXPECT_EQ(dayKeys(weekDays(shanghai(2026, 9, 20, 15), calendar), calendar),
              (QStringList{"2026-09-14", "2026-09-15", "2026-09-16", "2026-09-17", "2026-09-18", "2026-09-19",
                           "2026-09-20"}));
    EXPECT_EQ(dayKeys(weekDays(shanghai(2026, 9, 14), calendar), calendar).first(), QStringLiteral("2026-09-14"));
    EXPECT_EQ(dayKeys(weekDays(shanghai(2026, 12, 31), calendar), calendar),
              (QStringList{"2026-12-28", "2026-12-29", "2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02",
                           "2027-01-03"}));
    EXPECT_EQ(steppedDay(shanghai(2026, 9, 16), -7, calendar), shanghai(2026, 9, 9));
    EXPECT_EQ(steppedDay(shanghai(2026, 12, 28), 7, calendar), shanghai(2027, 1, 4));
}

TEST_F(DayView, WeekStripMarksTodayAndTheSelectedDay)
{
    {
        LanguageScope language(UILanguage::Chinese);
        const QList<DayCell> cells = weekStrip(shanghai(2026, 9, 16), QString());
        ASSERT_EQ(cells.size(), 7);
        EXPECT_EQ(cells[0].topText, QStringLiteral("今天"));
        EXPECT_EQ(cells[1].topText, QStringLiteral("周二"));
        EXPECT_EQ(cells[2].bottomText, QStringLiteral("16"));
        EXPECT_TRUE(cells[2].selected);
        EXPECT_FALSE(cells[0].selected);
        EXPECT_EQ(cells[2].accessibilityLabel, QStringLiteral("2026年9月16日 已选中"));
        EXPECT_EQ(cells[3].accessibilityLabel, QStringLiteral("2026年9月17日"));
    }
    LanguageScope language(UILanguage::English);
    const QList<DayCell> cells = weekStrip(shanghai(2026, 9, 16), QStringLiteral("en"));
    EXPECT_EQ(cells[0].topText, QStringLiteral("Today"));
    EXPECT_EQ(cells[6].topText, QStringLiteral("Sun"));
    EXPECT_EQ(cells[2].accessibilityLabel, QStringLiteral("Sep 16, 2026 selected"));
    EXPECT_EQ(dateBarTexts().backToToday, QStringLiteral("Back to today"));
}

TEST_F(DayView, PastDayStartsBeforeToday)
{
    EXPECT_TRUE(isPastDay(shanghai(2026, 9, 13, 23, 59)));
    EXPECT_FALSE(isPastDay(shanghai(2026, 9, 14)));
    EXPECT_FALSE(isPastDay(shanghai(2026, 9, 15)));
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(dayViewTexts(true).banner, QStringLiteral("Past day · latest saved records, not a point-in-time snapshot"));
    EXPECT_EQ(dayViewTexts(true).tasksTitle, QStringLiteral("Tasks for this day"));
    EXPECT_EQ(dayViewTexts(false).banner, QStringLiteral("Future day · currently known arrangements may change"));
    EXPECT_EQ(dayViewTexts(false).tasksTitle, QStringLiteral("Deadlines and preparation for this day"));
}

TEST_F(DayView, DayTasksComeFromTheIndexWithoutHiddenOrInapplicableEntries)
{
    TemporalAcademicIndex index;
    index.days[QStringLiteral("2026-09-15")] = {
        Json{{"title", "hidden"}, {"canvas_course_id", 7}},
        Json{{"title", "n/a"}, {"applicability", "not_applicable"}},
        Json{{"title", "text course"}, {"canvas_course_id", "7"}},
        Json{{"title", "kept"}, {"canvas_course_id", 8}},
    };
    const auto hidden = [](std::int64_t course) { return course == 7; };
    QStringList titles;
    for (const TaskItem& task : dayTasks(index, shanghai(2026, 9, 15), hidden, calendar))
        titles.append(stringValue(task.data, "title"));
    EXPECT_EQ(titles, (QStringList{"text course", "kept"}));
    EXPECT_TRUE(dayTasks(index, shanghai(2026, 9, 16), hidden, calendar).isEmpty());
}

TEST_F(DayView, DayAssessmentsUseStartElseDue)
{
    const QList<AssessmentItem> assessments{
        {{{"id", "start"}, {"start_at", isoText(shanghai(2026, 9, 15, 9))}}},
        {{{"id", "due only"}, {"start_at", ""}, {"due_at", isoText(shanghai(2026, 9, 15, 23, 59))}}},
        {{{"id", "bad start"}, {"start_at", "soon"}, {"due_at", isoText(shanghai(2026, 9, 15, 8))}}},
        {{{"id", "cancelled"}, {"status", "cancelled"}, {"start_at", isoText(shanghai(2026, 9, 15, 9))}}},
        {{{"id", "n/a"}, {"applicability", "not_applicable"}, {"start_at", isoText(shanghai(2026, 9, 15, 9))}}},
        {{{"id", "undated"}}},
        {{{"id", "other day"}, {"start_at", isoText(shanghai(2026, 9, 16, 0, 0))}}},
    };
    QStringList ids;
    for (const AssessmentItem& item : dayAssessments(assessments, shanghai(2026, 9, 15), calendar))
        ids.append(item.id());
    EXPECT_EQ(ids, (QStringList{"start", "due only", "bad start"}));
}

TEST_F(DayView, TaskRowWordsStateTimeAndRecord)
{
    const Json due{{"course_code", "MATH 101"},
                   {"title", "Essay"},
                   {"due_at_utc", isoText(shanghai(2026, 9, 13, 23, 59))},
                   {"submission_state", "missing"},
                   {"last_seen_at", isoText(shanghai(2026, 9, 14, 8))},
                   {"canvas_url", "https://canvas.example.edu/a"}};
    {
        LanguageScope language(UILanguage::Chinese);
        const DayTaskRowTexts row = dayTaskRowTexts(TaskItem{due}, true);
        EXPECT_EQ(row.stateLine, QStringLiteral("最终记录：逾期 · 未完成（来源已确认）"));
        EXPECT_EQ(row.timeLine, QStringLiteral("9月13日 23:59 截止"));
        EXPECT_EQ(row.recordedLine, QStringLiteral("记录于 9月14日 08:00 · 课程要求"));
    }
    LanguageScope language(UILanguage::English);
    const DayTaskRowTexts past = dayTaskRowTexts(TaskItem{due}, true);
    EXPECT_EQ(past.stateLine, QStringLiteral("Latest record: Overdue · incomplete (source verified)"));
    EXPECT_EQ(past.timeLine, QStringLiteral("Sep 13, 11:59 PM due"));
    EXPECT_EQ(past.openSourceLabel, QStringLiteral("Open source"));
    const DayTaskRowTexts future = dayTaskRowTexts(TaskItem{due}, false);
    EXPECT_EQ(future.stateLine, QStringLiteral("Current state: Incomplete"));

    const DayTaskRowTexts local = dayTaskRowTexts(TaskItem{{{"due_date_local", "2026-09-15"}}}, false);
    EXPECT_EQ(local.timeLine, QStringLiteral("2026-09-15 due · time unspecified"));
    EXPECT_EQ(local.recordedLine, std::nullopt);
    EXPECT_EQ(local.openSourceURL, std::nullopt);
    EXPECT_EQ(dayTaskRowTexts(TaskItem{Json::object()}, false).timeLine, QStringLiteral(" due · time unspecified"));
    const Json event{{"type", "calendar_event"}, {"due_at_utc", isoText(shanghai(2026, 9, 15, 9))}};
    EXPECT_EQ(dayTaskRowTexts(TaskItem{event}, false).timeLine, QStringLiteral(" due · time unspecified"));
}

TEST_F(DayView, ClassRowNotesAndPrepLine)
{
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(classSessionNote(true), QStringLiteral("Canceled"));
    EXPECT_EQ(classSessionNote(false), QStringLiteral("Based on the confirmed schedule · not an attendance record"));
    EXPECT_EQ(sessionPrepLine({}), std::nullopt);
    EXPECT_EQ(sessionPrepLine({Json::object(), Json::object()}), QStringLiteral("Before class:  · "));
    EXPECT_EQ(sessionPrepLine({Json{{"action_title", "Read"}, {"title", "x"}}, Json{{"description", "Quiz"}},
                               Json{{"title", "Slides"}}}),
              QStringLiteral("Before class: Read · Quiz · Slides"));
    const DayAssessmentRowTexts assessment = dayAssessmentRowTexts(
        Json{{"course_code", "M1"}, {"title", "Final"}, {"start_at", isoText(shanghai(2026, 9, 17, 14))},
             {"end_at", isoText(shanghai(2026, 9, 17, 16))}});
    EXPECT_EQ(assessment.heading, QStringLiteral("M1 · Final"));
    EXPECT_EQ(assessment.time, QStringLiteral("Thu, Sep 17 · 2:00 PM–4:00 PM"));
    EXPECT_EQ(assessment.location, QStringLiteral("Location to be announced"));
}

TEST_F(DayView, ClassRowCombinesTimetableWordingWithPrepItems)
{
    const Json record{{"course_code", "MATH 101"},
                      {"pre_class_items", Json::array({{{"id", "p1"}, {"confidence", "high"}, {"action_title", "Read 2.1"}},
                                                       {{"id", "p2"}, {"confidence", "low"}, {"title", "Skipped"}}})}};
    ClassRowInput input{record, shanghai(2026, 9, 14, 9), shanghai(2026, 9, 14, 10, 30), QStringLiteral("Lecture"),
                        QStringLiteral("Room 101"), false};
    LanguageScope language(UILanguage::English);
    const ClassRowTexts row = classRowTexts(input, calendar);
    EXPECT_EQ(row.heading, QStringLiteral("MATH 101 · Lecture"));
    EXPECT_EQ(row.timeLine, QStringLiteral("09:00–10:30 · Room 101"));
    EXPECT_EQ(row.note, QStringLiteral("Based on the confirmed schedule · not an attendance record"));
    EXPECT_EQ(row.prepLine, QStringLiteral("Before class: Read 2.1"));
    EXPECT_EQ(row.requirementButton, QStringLiteral("Class and preparation requirements"));
    input.cancelled = true;
    input.record = Json{{"course_code", "MATH 101"}, {"status", "cancelled"}, {"pre_class_items", record["pre_class_items"]}};
    const ClassRowTexts cancelled = classRowTexts(input, calendar);
    EXPECT_EQ(cancelled.note, QStringLiteral("Canceled"));
    EXPECT_EQ(cancelled.prepLine, std::nullopt);
    EXPECT_EQ(cancelled.requirementButton, QStringLiteral("Class and preparation requirements"));
}

class TodayHost : public WordingTest {
protected:
    AcademicCalendar calendar{QTimeZone("Asia/Shanghai")};
};

TEST_F(TodayHost, ChoosesThePresentationFromBuildAndSelectedDay)
{
    EXPECT_EQ(todayPresentation(true, shanghai(2026, 9, 14)), TodayPresentation::StudentToday);
    EXPECT_EQ(todayPresentation(false, shanghai(2026, 9, 14, 23)), TodayPresentation::AcademicToday);
    EXPECT_EQ(todayPresentation(true, shanghai(2026, 9, 15)), TodayPresentation::AcademicDay);
    EXPECT_EQ(todayPresentation(false, shanghai(2026, 9, 13)), TodayPresentation::AcademicDay);
}

TEST_F(TodayHost, HistoryNoticeTranslatesOnlyTheKnownSentence)
{
    const QString known = QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。");
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(historyNoticeText(known), known);
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(historyNoticeText(known),
              QStringLiteral("History cannot be read. Current tasks remain available; the original file is unchanged."));
    EXPECT_EQ(historyNoticeText(QStringLiteral("历史文件过大")), QStringLiteral("历史文件过大"));
}

TEST_F(TodayHost, SectionCountsAndLimits)
{
    EXPECT_EQ(tasksDueSection(0, 0).count, 0);
    EXPECT_TRUE(tasksDueSection(0, 0).showsEmptyLine);
    EXPECT_EQ(tasksDueSection(0, 1).count, 1);
    EXPECT_FALSE(tasksDueSection(0, 1).showsEmptyLine);
    EXPECT_EQ(tasksDueSection(2, 1).count, 3);

    QList<AssessmentItem> five;
    for (int i = 0; i < 5; ++i)
        five.append(AssessmentItem{{{"id", std::to_string(i)}}});
    const QList<AssessmentItem> shown = todayAssessments(five);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[2].id(), QStringLiteral("2"));
    EXPECT_TRUE(todayAssessments({}).isEmpty());

    const QList<TaskItem> tasks{
        TaskItem{{{"title", "today"}, {"completion_state", "user_completed"},
                  {"completion_completed_at", isoText(shanghai(2026, 9, 14, 8))}}},
        TaskItem{{{"title", "yesterday"}, {"completion_state", "verified_completed"},
                  {"completion_completed_at", isoText(shanghai(2026, 9, 13, 22))}}},
    };
    const QList<TaskItem> completed = completedTodayTasks(tasks, fixedNow(), calendar);
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(stringValue(completed[0].data, "title"), QStringLiteral("today"));
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(completedTodayLabel(1), QStringLiteral("Completed today · 1"));
    EXPECT_EQ(todaySectionTexts().assessmentsEmpty.title, QStringLiteral("No upcoming assessments found"));
}

TEST_F(TodayHost, FocusMatchesThePrimaryActionByIdentityKey)
{
    const Json task{{"canvas_course_id", 12345}, {"canvas_assignment_id", 678}};
    EXPECT_TRUE(isFocusedTask(task, QStringLiteral("12345:678")));
    EXPECT_FALSE(isFocusedTask(task, QStringLiteral("12345:679")));
    EXPECT_FALSE(isFocusedTask(task, std::nullopt));
}

} // namespace
