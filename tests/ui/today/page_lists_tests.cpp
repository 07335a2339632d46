// The lists the Today page composes: module rows, the Up next items, the
// deadline card, the next class, the timeline's range and the course tag
// colours.

#include "ui/main/wording_fixture.h"
#include "ui/today/page/today_page_lists.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

using M = TodayModule;

// Modules fill rows of two in their given order, except that the timeline takes a row alone. It
// also closes a row that is half full: Agenda, Timeline, Exams gives three rows of one, and Exams
// does not move up beside Agenda.
TEST(TodayModuleRows, TimelineStandsAloneAndOthersPairUp)
{
    using Rows = QList<QList<M>>;
    EXPECT_EQ(moduleRows({M::Timeline, M::Agenda, M::Exams, M::Coverage}),
              (Rows{{M::Timeline}, {M::Agenda, M::Exams}, {M::Coverage}}));
    EXPECT_EQ(moduleRows({M::Agenda, M::Timeline, M::Exams}), (Rows{{M::Agenda}, {M::Timeline}, {M::Exams}}));
    EXPECT_EQ(moduleRows({M::Exams, M::Agenda, M::Coverage}), (Rows{{M::Exams, M::Agenda}, {M::Coverage}}));
    EXPECT_TRUE(moduleRows({}).isEmpty());
    // With the timeline first in the list the answer is false; with Agenda before it the answer is
    // true.
    EXPECT_FALSE(keepsModuleBelowTopTimeline(M::Timeline, {M::Timeline, M::Exams}));
    EXPECT_TRUE(keepsModuleBelowTopTimeline(M::Timeline, {M::Agenda, M::Timeline}));
}

// The results fit a byte sum taken modulo 3: "A" is 65, remainder 2; "AB" is 65 + 66 = 131,
// remainder 2; "abc" is 294, remainder 0. An empty code sums to 0. Changing the sum or the number
// of colours would give existing courses another colour.
TEST(TodayCourseTags, ColourFollowsTheUtf8ByteSum)
{
    EXPECT_EQ(courseTagColorIndex(QString()), 0);
    EXPECT_EQ(courseTagColorIndex(QStringLiteral("abc")), 0);
    EXPECT_EQ(courseTagColorIndex(QStringLiteral("A")), 2);
    EXPECT_EQ(courseTagColorIndex(QStringLiteral("AB")), 2);
    // The six UTF-8 bytes add up to 597 + 538 = 1135, which leaves 1.
    EXPECT_EQ(courseTagColorIndex(QStringLiteral("课程")), 1);
}

class PageListsTest : public WordingTest {
protected:
    QDateTime now = fixedNow(); // Monday 17:00 in Shanghai

    // A sync that has just succeeded, with no tasks and no classes. The clock is passed by
    // address, so these inputs must not outlive the fixture.
    TodayStoreInputs inputs() const
    {
        TodayStoreInputs in;
        in.clock = &clock;
        in.syncStateCode = QStringLiteral("OK");
        in.lastSuccess = now;
        return in;
    }
    // The identifier is built from the course code, type and Canvas id, so id 3 is found below as
    // "MAT:assignment:3".
    static TaskItem task(int id, const QDateTime& due)
    {
        return TaskItem{{{"course_code", "MAT"}, {"type", "assignment"}, {"canvas_assignment_id", id},
                         {"title", "T" + std::to_string(id)}, {"due_at_utc", isoText(due)}}};
    }
    // Day 1 is Monday, the weekday of now, so the meeting falls on the day being shown. Start and
    // end are local wall clock times.
    static Json meeting(const char* id, const char* start, const char* end)
    {
        return {{"id", id}, {"course_code", "MAT"}, {"meeting_type", "lecture"}, {"day_of_week", 1},
                {"start_time", start}, {"end_time", end}, {"confirmed_by_user", true}};
    }
    TodayStoreInputs withClasses(const JsonList& meetings) const
    {
        TodayStoreInputs in = inputs();
        in.hasConfirmedSchedule = true;
        in.visibleMeetings = std::make_shared<const JsonList>(meetings);
        return in;
    }
};

TEST_F(PageListsTest, DueNowUpNextAndTheDeadlineCardShareOutTheDeadlines)
{
    TodayStoreInputs in = inputs();
    // Tasks 1 and 2 fall inside the next two hours, and task 3 is three days overdue.
    in.tasks = {task(1, now.addSecs(90 * 60)), task(2, now.addSecs(100 * 60)), task(3, now.addDays(-3))};
    // Seven deadlines two days ahead, one second apart, so their order is fixed by the due time.
    for (int id = 10; id < 17; ++id)
        in.tasks << task(id, now.addDays(2).addSecs(id));
    // Due a day before the seven, so it leads the Up next list. It is a suggestion and must not
    // enter the deadline lists.
    TaskItem suggested = task(20, now.addDays(1));
    suggested.data["deadline_type"] = "recommended";
    in.tasks << suggested;
    const FusionTodayProjection p(in, now);

    EXPECT_EQ(p.nextDueTask()->id(), QStringLiteral("MAT:assignment:3")) << "overdue first";
    // The overdue task is the next due one and is absent here, although the deadline card below
    // does hold its identifier among those due now.
    EXPECT_EQ(taskIdentifiers(dueNowTasks(p)), (QStringList{"MAT:assignment:1", "MAT:assignment:2"}));

    const QList<UpcomingItem> upcoming = upcomingItems(p);
    ASSERT_EQ(upcoming.size(), 8) << "seven later deadlines and the suggested date";
    EXPECT_EQ(upcoming.first().id, QStringLiteral("task:MAT:assignment:20"));

    DeadlineLists lists = deadlineLists(p, false);
    // Three due now plus the first five later ones. furtherCount stays at 7, the number of later
    // deadlines and not the number left out; the suggested date would have made it 8. Passing true
    // lists all seven.
    EXPECT_EQ(lists.listed.size(), 3 + 5);
    EXPECT_EQ(lists.furtherCount, 7);
    EXPECT_TRUE(lists.dueNowIdentifiers.contains(QStringLiteral("MAT:assignment:3")));
    EXPECT_EQ(deadlineLists(p, true).listed.size(), 3 + 7);
}

TEST_F(PageListsTest, NextClassAndUpNextClassesFollowTheClock)
{
    // At 17:00 class a is over, b is next and c comes after it. The projection still holds all
    // three, so it is the later steps that pick by time.
    const TodayStoreInputs in = withClasses({meeting("a", "13:00", "14:00"), meeting("b", "17:30", "18:30"),
                                             meeting("c", "19:00", "20:00")});
    const FusionTodayProjection p(in, now);
    ASSERT_EQ(p.classes().size(), 3);
    ASSERT_TRUE(nextClassOccurrence(p));
    // Occurrence ids name their meeting between bars.
    EXPECT_TRUE(stringValue(nextClassOccurrence(p)->record, "id").contains(QStringLiteral("|b|")));
    const QList<UpcomingItem> upcoming = upcomingItems(p);
    ASSERT_EQ(upcoming.size(), 1) << "the next class shows in its own card";
    EXPECT_TRUE(upcoming.first().id.startsWith(QStringLiteral("class:")));
    EXPECT_TRUE(upcoming.first().id.contains(QStringLiteral("|c|")));

    // 18:30 is the very minute b ends, and a class that ends now is no longer the next one.
    const FusionTodayProjection atEnd(in, shanghai(2026, 9, 14, 18, 30));
    EXPECT_TRUE(stringValue(nextClassOccurrence(atEnd)->record, "id").contains(QStringLiteral("|c|")));
}

TEST_F(PageListsTest, TimelineRangeWidensInTwoHourStepsAndStopsAtMidnight)
{
    // Minutes since midnight: the range without classes is 8:00 to 20:00.
    EXPECT_EQ(timelineRange(FusionTodayProjection(inputs(), now)).start, 480);
    EXPECT_EQ(timelineRange(FusionTodayProjection(inputs(), now)).end, 1200);
    // 6:40 is minute 400, before 480, so the start moves back one step of 120 to 360.
    const FusionTodayProjection early(withClasses({meeting("a", "6:40", "8:00")}), now);
    EXPECT_EQ(timelineRange(early).start, 360);
    // 23:10 is minute 1390. One step from 1200 reaches 1320, which is too early, and the second
    // reaches 1440, the end of the day.
    const FusionTodayProjection late(inputs(), shanghai(2026, 9, 14, 23, 10));
    EXPECT_EQ(timelineRange(late).end, 1440);
    const TimelineRange range{480, 1200};
    // 14:00 is minute 840, and (840 - 480) / (1200 - 480) = 0.5.
    EXPECT_DOUBLE_EQ(timelineFraction(shanghai(2026, 9, 14, 14), range, early.calendar()), 0.5);
}

} // namespace
} // namespace fw::test
