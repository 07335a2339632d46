// The week layout and the class occurrences of the timetable: week dates
// and keys (also across a daylight-saving change), first-fit lanes of
// overlapping classes, the grid's minute bounds, meeting clock times, the
// merge of timetable meetings with the engine's dated sessions, and the
// labels and short codes stored into the week grid.
#include "core/class_occurrences.h"
#include "core/schedule_week.h"
#include "core/session_items.h"
#include "language_fixture.h"

#include <gtest/gtest.h>

#include <ctime>

#include <algorithm>
#include <limits>

namespace fw {
namespace {

using test::zoned;

// Most tests use Shanghai, which has no clock change in these years. New York serves the tests
// that need a day of 23 or 25 hours.
const AcademicCalendar shanghai{QTimeZone("Asia/Shanghai")};
const AcademicCalendar newYork{QTimeZone("America/New_York")};

// Makes a class on one fixed Monday with nothing but an id in its record, which is enough for
// lanes, order and bounds. Both times fall on the same day, so a class past midnight cannot be
// built with it.
ClassOccurrence occurrence(const char* id, int startHour, int startMinute, int endHour, int endMinute)
{
    return ClassOccurrence{Json{{"id", id}}, zoned("Asia/Shanghai", 2026, 9, 14, startHour, startMinute),
                           zoned("Asia/Shanghai", 2026, 9, 14, endHour, endMinute)};
}

// The fields in extra are merged last and replace the defaults of the same name, which is how a
// test turns off the confirmation or adds a date range.
Json meeting(const char* id, int weekday, const char* start, const char* end, Json extra = Json::object())
{
    Json data{{"id", id},           {"course_code", "MATH 221"}, {"section", "LEC01"}, {"meeting_type", "lecture"},
              {"day_of_week", weekday}, {"start_time", start},  {"end_time", end},     {"confirmed_by_user", true}};
    data.update(extra);
    return data;
}

QStringList ids(const QList<ClassOccurrence>& occurrences)
{
    QStringList list;
    for (const ClassOccurrence& item : occurrences)
        list << stringValue(item.record, "id");
    return list;
}

TEST(WeekDates, MondayFirstFromAnyDayOfTheWeek)
{
    // Sunday 2026-09-20 belongs to the week of Monday 2026-09-14.
    const QList<QDateTime> fromSunday = weekDates(zoned("Asia/Shanghai", 2026, 9, 20, 22), shanghai);
    ASSERT_EQ(fromSunday.size(), 7);
    EXPECT_EQ(fromSunday.front(), zoned("Asia/Shanghai", 2026, 9, 14));
    EXPECT_EQ(fromSunday.back(), zoned("Asia/Shanghai", 2026, 9, 20));
    // The key is the date of the week's Monday, so each day of one week leads to the same key.
    EXPECT_EQ(weekStartKey(zoned("Asia/Shanghai", 2026, 9, 20, 22), shanghai), QStringLiteral("2026-09-14"));
    // Sunday is 7, not 0, matching the day_of_week numbers of the meetings.
    EXPECT_EQ(isoWeekday(zoned("Asia/Shanghai", 2026, 9, 20, 22), shanghai), 7);

    // Monday 23:59 starts that same day at midnight.
    EXPECT_EQ(weekDates(zoned("Asia/Shanghai", 2026, 9, 14, 23, 59), shanghai).front(),
              zoned("Asia/Shanghai", 2026, 9, 14));
    // The key is the academic calendar's: 01:00 Monday in Shanghai is still
    // Sunday in UTC, but the week is Shanghai's.
    EXPECT_EQ(weekStartKey(zoned("Asia/Shanghai", 2026, 9, 14, 1), shanghai), QStringLiteral("2026-09-14"));
}

TEST(WeekDates, EveryDayAtItsOwnMidnightAcrossADaylightSavingChange)
{
    // New York leaves daylight time on Sunday 2026-11-01: that week has a
    // 25-hour day, and every date must still be a local midnight.
    const QList<QDateTime> week = weekDates(zoned("America/New_York", 2026, 10, 28, 12), newYork);
    ASSERT_EQ(week.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // The expected dates are counted on the calendar, not in steps of 24 hours, so the clock
        // change cannot shift the expectation itself. Six days after 26 October is 1 November.
        const QDate day = QDate(2026, 10, 26).addDays(i);
        EXPECT_EQ(week[i], zoned("America/New_York", day.year(), day.month(), day.day())) << i;
        EXPECT_EQ(minuteOfDay(week[i], newYork), 0) << i;
    }
    // From Sunday's midnight to Monday's midnight is 90,000 seconds, an hour more than usual. This
    // shows that the midnight found lies before the change.
    EXPECT_EQ(week[6].secsTo(zoned("America/New_York", 2026, 11, 2)), 25 * 3600);
    // 23:00 on the long Sunday still belongs to the week that began on 26 October.
    EXPECT_EQ(weekStartKey(zoned("America/New_York", 2026, 11, 1, 23), newYork), QStringLiteral("2026-10-26"));
    // And entering daylight time (Sunday 2026-03-08, a 23-hour day).
    const QList<QDateTime> spring = weekDates(zoned("America/New_York", 2026, 3, 8, 12), newYork);
    ASSERT_EQ(spring.size(), 7);
    // Noon on this day is only 11 hours after midnight. Going back 12 hours from it would land at
    // 23:00 on Saturday, so the day's start has to come from its date.
    EXPECT_EQ(spring[6], zoned("America/New_York", 2026, 3, 8));
    EXPECT_EQ(spring[0], zoned("America/New_York", 2026, 3, 2));
}

// One layout to check. Entry i of lanes belongs to entry i of cluster, while laneCount holds for
// the whole cluster.
struct LaneCase {
    const char* name;
    // The layout walks the classes in the order given, so an unsorted list would describe a
    // different problem.
    QList<ClassOccurrence> cluster; // already in occurrence order
    QList<int> lanes;
    int laneCount;
};

TEST(AssignLanes, FirstFitWithTheClusterLaneCount)
{
    // In "lane free again at its start", c begins at 10:00 just as a ends, and so takes lane 0. In
    // the last case lane 1 is free from 9:30 and lane 0 from 10:00; d still takes lane 0 and e
    // lane 1, because the lowest number wins over the longest free.
    const QList<LaneCase> cases = {
        {"overlap", {occurrence("a", 10, 0, 11, 0), occurrence("b", 10, 30, 12, 0)}, {0, 1}, 2},
        {"longer first, then free lane reused",
         {occurrence("a", 10, 0, 12, 0), occurrence("b", 10, 0, 11, 0), occurrence("c", 11, 0, 12, 0)},
         {0, 1, 1},
         2},
        {"lane free again at its start",
         {occurrence("a", 9, 0, 10, 0), occurrence("b", 9, 30, 11, 0), occurrence("c", 10, 0, 10, 30)},
         {0, 1, 0},
         2},
        {"identical times", {occurrence("a", 9, 0, 10, 0), occurrence("b", 9, 0, 10, 0)}, {0, 1}, 2},
        {"three at once",
         {occurrence("a", 9, 0, 12, 0), occurrence("b", 9, 0, 11, 0), occurrence("c", 9, 0, 10, 0)},
         {0, 1, 2},
         3},
        {"lowest free lane, not the one freed first",
         {occurrence("a", 9, 0, 10, 0), occurrence("b", 9, 0, 9, 30), occurrence("c", 9, 15, 11, 0),
          occurrence("d", 10, 0, 10, 30), occurrence("e", 10, 0, 10, 30)},
         {0, 1, 2, 0, 1},
         3},
    };
    for (const LaneCase& test : cases) {
        const QList<TimetablePlacement> placements = assignLanes(test.cluster);
        // The loop below indexes both lists by the same number, so a wrong size has to end the
        // test here.
        ASSERT_EQ(placements.size(), test.cluster.size()) << test.name;
        for (qsizetype i = 0; i < placements.size(); ++i) {
            EXPECT_EQ(placements[i].occurrence, test.cluster[i]) << test.name;
            EXPECT_EQ(placements[i].lane, test.lanes[i]) << test.name << " #" << i;
            // Each placement carries the count of the whole cluster, even a class that overlaps
            // fewer others, so that the columns of a cluster have equal widths.
            EXPECT_EQ(placements[i].laneCount, test.laneCount) << test.name;
        }
    }
}

// The processor time this thread has used, in milliseconds: unlike the
// wall clock, it does not grow while a busy machine runs other work.
qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The result is cut to whole milliseconds, so a very quick layout can measure as 0. The
    // comparison that uses it has to allow for that.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The shortest of three layouts of `count` classes all at the same time.
qint64 sameTimeLayoutMs(int count)
{
    // The cluster is built once, outside the measured span, so the cost of making dates does not
    // enter the result.
    QList<ClassOccurrence> cluster;
    for (int i = 0; i < count; ++i)
        cluster.append(occurrence("same", 9, 0, 10, 0));
    // Starting from the largest value lets the first round replace it. Taking the shortest round
    // drops those slowed by cold caches or other disturbances.
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        const qint64 started = threadCpuMs();
        const QList<TimetablePlacement> placements = assignLanes(cluster);
        shortest = std::min(shortest, threadCpuMs() - started);
        EXPECT_EQ(placements.size(), count);
        // Classes at the same hour cannot share a lane, so the last of them must sit in lane count
        // - 1. This is the worst case for a search through the lanes, and it proves that the
        // layout was really done.
        EXPECT_EQ(placements.last().lane, count - 1);
    }
    return shortest;
}

// A timetable of many thousand meetings at one hour: searching every lane
// for each class took minutes. Ten times the classes take about ten times
// as long, not a hundred.
TEST(AssignLanes, ManyClassesAtOnceTakeTimeInProportion)
{
    const qint64 small = sameTimeLayoutMs(2'000);
    const qint64 large = sameTimeLayoutMs(20'000);
    // Growth in proportion gives about 10 times the small time, and quadratic growth about 100
    // times. The factor 40 lies between them: with 3 ms for the small run the limit is 170 ms,
    // against roughly 300 for quadratic work. The extra 50 ms keep the limit usable when the small
    // run measures 0 or 1.
    EXPECT_LE(large, 40 * small + 50) << "2,000 classes " << small << " ms, 20,000 classes " << large << " ms";
}

TEST(OccurrenceOrder, EarlierStartThenLongerThenIdentifier)
{
    // The ids are picked against the expected order: "z" goes before "a" because it starts
    // earlier, and on the next line because it runs longer. The id decides only when both times
    // are equal.
    EXPECT_TRUE(occurrenceOrder(occurrence("z", 9, 0, 10, 0), occurrence("a", 9, 30, 10, 0)));
    EXPECT_TRUE(occurrenceOrder(occurrence("z", 9, 0, 11, 0), occurrence("a", 9, 0, 10, 0)));
    EXPECT_TRUE(occurrenceOrder(occurrence("a", 9, 0, 10, 0), occurrence("b", 9, 0, 10, 0)));
    // Equal items must compare as false both ways. Sorting with std::sort needs such a strict
    // order, and its behaviour is undefined without one.
    EXPECT_FALSE(occurrenceOrder(occurrence("a", 9, 0, 10, 0), occurrence("a", 9, 0, 10, 0)));
}

TEST(TimetableMinuteBounds, WholeHoursCoveringEveryClassButNeverLessThanNineToEight)
{
    EXPECT_EQ(timetableMinuteBounds({}, shanghai), std::make_pair(540, 1200));
    EXPECT_EQ(timetableMinuteBounds({occurrence("a", 10, 0, 16, 0)}, shanghai), std::make_pair(540, 1200));
    // The start goes down to a whole hour and the end goes up: 8:15 becomes 8:00, or 480, and
    // 21:10 becomes 22:00, or 1320.
    EXPECT_EQ(timetableMinuteBounds({occurrence("a", 8, 15, 9, 0), occurrence("b", 19, 0, 21, 10)}, shanghai),
              std::make_pair(480, 1320));
    // Times already on the hour stay where they are, so 21:00 gives 1260 and no empty hour is
    // added.
    EXPECT_EQ(timetableMinuteBounds({occurrence("a", 7, 0, 21, 0)}, shanghai), std::make_pair(420, 1260));
}

TEST(MeetingClockDate, OnlyAnHourAndAMinute)
{
    // The 15:00 must not show in the results: only the date is taken from this value, and the
    // clock time comes from the text.
    const QDateTime day = zoned("Asia/Shanghai", 2026, 9, 14, 15);
    EXPECT_EQ(meetingClockDate(QStringLiteral("9:30"), shanghai, day), zoned("Asia/Shanghai", 2026, 9, 14, 9, 30));
    EXPECT_EQ(meetingClockDate(QStringLiteral("09:30"), shanghai, day), zoned("Asia/Shanghai", 2026, 9, 14, 9, 30));
    // These hold seconds, another separator, trailing or leading text, and an hour or minute just
    // past its range. The result is then empty rather than a nearby time.
    for (const char* refused : {"9:30:00", "9.30", "9:30pm", "24:00", "12:60", "", "nine:30"})
        EXPECT_FALSE(meetingClockDate(QString::fromUtf8(refused), shanghai, day)) << refused;
    // 02:30 does not exist on 2026-03-08 in New York: the next existing time.
    EXPECT_EQ(meetingClockDate(QStringLiteral("2:30"), newYork, zoned("America/New_York", 2026, 3, 8, 12)),
              zoned("America/New_York", 2026, 3, 8, 3, 0));
    // 01:30 happens twice on 2026-11-01: the first one (still daylight time).
    EXPECT_EQ(meetingClockDate(QStringLiteral("1:30"), newYork, zoned("America/New_York", 2026, 11, 1, 12)),
              QDateTime(QDate(2026, 11, 1), QTime(5, 30), QTimeZone::utc()));
}

TEST(ExpandOccurrences, ConfirmedMeetingsOfTheWeekdayInsideTheirRange)
{
    // Only m1 and the open-ended meeting can give a class. "empty" ends when it starts, although
    // "9:05" and "09:05" differ as text, so the comparison has to be made on times.
    const JsonList meetings = {
        meeting("m1", 1, "9:00", "10:30", {{"date_range", {{"start", "2025-09-01"}, {"end", "2025-12-12"}}}}),
        meeting("unconfirmed", 1, "8:00", "9:00", {{"confirmed_by_user", false}}),
        meeting("empty", 1, "9:05", "09:05"),
        meeting("open-ended", 1, "8:00", "9:00", {{"date_range", {{"start", "2025-09-01"}}}}),
    };
    const QList<ClassOccurrence> first = expandOccurrences(meetings, zoned("Asia/Shanghai", 2025, 9, 1, 12), shanghai);
    ASSERT_EQ(first.size(), 2);
    // The 8:00 class was listed last but comes first, since the result is sorted by start.
    EXPECT_EQ(stringValue(first[0].record, "meeting_id"), QStringLiteral("open-ended"));
    EXPECT_EQ(stringValue(first[1].record, "meeting_id"), QStringLiteral("m1"));
    // The id joins the meeting, code, section and type with the start and end in seconds since
    // 1970. 1756688400 is 01:00 UTC, or 9:00 in Shanghai, on 1 September 2025. The date is part of
    // it, so the same meeting has another id each week.
    EXPECT_EQ(stringValue(first[1].record, "id"),
              QStringLiteral("occurrence|m1|MATH 221|LEC01|lecture|1756688400.0|1756693800.0"));
    // 8 December is the last Monday before the range ends on the 12th, so m1 still counts.
    EXPECT_EQ(expandOccurrences(meetings, zoned("Asia/Shanghai", 2025, 12, 8, 12), shanghai).size(), 2);
    // After the range only the open-ended meeting remains; Tuesday has none.
    EXPECT_EQ(ids(expandOccurrences(meetings, zoned("Asia/Shanghai", 2025, 12, 15, 12), shanghai)).size(), 1);
    EXPECT_TRUE(expandOccurrences(meetings, zoned("Asia/Shanghai", 2025, 12, 16, 12), shanghai).isEmpty());
    // Day 7 is Sunday.
    EXPECT_EQ(expandOccurrences({meeting("sun", 7, "9:00", "10:00")}, zoned("Asia/Shanghai", 2026, 9, 20), shanghai)
                  .size(),
              1);
}

TEST(ClassOccurrences, SessionsWinInsideTheirWindow)
{
    // The function is asked about one day at a time; the noon hour only names the day.
    const QDateTime monday = zoned("Asia/Shanghai", 2026, 9, 14, 12);
    const JsonList meetings = {meeting("m1", 1, "9:00", "10:00"), meeting("m2", 1, "14:00", "15:00"),
                               meeting("m3", 3, "9:00", "10:00")};
    // The snapshot's id links this session to meeting m1, whose class it replaces. Its old
    // location_status is there to show that such a field must not survive into the merged record.
    const Json replaced{{"session_id", "s1"},
                        {"date", "2026-09-14"},
                        {"start_at", "2026-09-14T01:00:00Z"},
                        {"end_at", "2026-09-14T02:00:00Z"},
                        {"status", "cancelled"},
                        {"location", "Room 5"},
                        {"schedule_snapshot", {{"id", "m1"}, {"course_code", "MATH 221"}, {"location_status", "old"}}}};
    // m3's Wednesday class moved to Monday afternoon.
    const Json moved{{"session_id", "s3"},
                     {"date", "2026-09-14"},
                     {"original_date", "2026-09-16"},
                     {"start_at", "2026-09-14T06:00:00Z"},
                     {"end_at", "2026-09-14T07:00:00Z"},
                     {"schedule_snapshot", {{"id", "m3"}}}};
    const Json document{{"available", true},
                        {"window_start", "2026-09-14"},
                        {"window_end", "2026-09-20"},
                        {"sessions", {replaced, moved}}};

    const QList<ClassOccurrence> monday1 = classOccurrences(meetings, document, monday, shanghai);
    // Three entries remain: m1 as the session s1, m2 from the timetable since no session names it,
    // and the moved s3. m1 does not appear a second time beside its session.
    ASSERT_EQ(monday1.size(), 3);
    EXPECT_EQ(stringValue(monday1[0].record, "id"), QStringLiteral("s1"));
    // The meeting says "9:00", while this has two digits for the hour: the time is written anew
    // from the session's start_at.
    EXPECT_EQ(stringValue(monday1[0].record, "start_time"), QStringLiteral("09:00"));
    EXPECT_EQ(stringValue(monday1[0].record, "location"), QStringLiteral("Room 5"));
    EXPECT_FALSE(member(monday1[0].record, "location_status")); // the session has none
    // A cancelled session stays in the list and carries its status along, so the grid can show
    // that the class is off. Dropping it would bring no hint of the change.
    EXPECT_EQ(stringValue(objectValue(monday1[0].record, "class_session"), "status"), QStringLiteral("cancelled"));
    // m2 and s3 both run from 14:00 to 15:00, so the id breaks the tie: m2's starts with
    // "occurrence", which sorts before "s3".
    EXPECT_EQ(stringValue(monday1[1].record, "meeting_id"), QStringLiteral("m2"));
    EXPECT_EQ(stringValue(monday1[2].record, "id"), QStringLiteral("s3"));
    // The moved class is gone from its original Wednesday.
    EXPECT_TRUE(classOccurrences(meetings, document, zoned("Asia/Shanghai", 2026, 9, 16, 12), shanghai).isEmpty());

    // Outside the window, unavailable, or without an end: the timetable alone.
    Json unavailable = document;
    unavailable["available"] = false;
    Json noEnd = document;
    noEnd.erase("window_end");
    for (const Json& ignored : {unavailable, noEnd}) {
        const QList<ClassOccurrence> plain = classOccurrences(meetings, ignored, monday, shanghai);
        // Both documents still hold the sessions, yet neither the replaced nor the moved one may
        // show. Only m1 and m2 remain, as the timetable has them for Monday.
        ASSERT_EQ(plain.size(), 2);
        EXPECT_EQ(stringValue(plain[0].record, "meeting_id"), QStringLiteral("m1"));
    }
}

TEST(OccurrenceStatusLabel, CountdownRoundedUpThenRunningThenEnded)
{
    const ClassOccurrence lecture = occurrence("a", 10, 0, 11, 0);
    // Seconds are added afterwards, because the rounding of the countdown can only be seen between
    // whole minutes.
    const auto at = [](int hour, int minute, int second = 0) {
        return zoned("Asia/Shanghai", 2026, 9, 14, hour, minute).addSecs(second);
    };
    // The time left is rounded up to whole minutes before it is split into hours. At 7:54:30 there
    // are 125.5 minutes left, which become 126, or 2 hours and 6 minutes. The start itself already
    // counts as running and the end itself as over, so no moment lacks a label.
    const struct {
        QDateTime now;
        const char* label;
    } cases[] = {
        {at(9, 59, 30), "还有 1 分钟"},
        {at(9, 59, 59), "还有 1 分钟"},
        {at(9, 1), "还有 59 分钟"},
        {at(9, 0), "还有 1 小时 0 分钟"},
        {at(8, 0), "还有 2 小时 0 分钟"},
        {at(7, 54, 30), "还有 2 小时 6 分钟"},
        {at(10, 0), "正在上课"},
        {at(10, 59, 59), "正在上课"},
        {at(11, 0), "已结束"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(occurrenceStatusLabel(lecture, test.now), QString::fromUtf8(test.label)) << test.now.toString().toStdString();
}

TEST(ClassSessionRecord, TheEnginesSessionOrTheMeetingMarkedUnverified)
{
    // A timetable-only class on the day New York leaves daylight time.
    const JsonList meetings = {meeting("m1", 7, "9:00", "10:30")};
    // With an empty object for the engine's data, the timetable alone supplies the class.
    const QList<ClassOccurrence> sunday =
        classOccurrences(meetings, Json::object(), zoned("America/New_York", 2026, 11, 1, 12), newYork);
    ASSERT_EQ(sunday.size(), 1);
    const Json record = classSessionRecord(sunday[0]);
    // With no engine session to name, the occurrence's own id takes the place of the session id.
    EXPECT_EQ(stringValue(record, "session_id"), stringValue(sunday[0].record, "id"));
    EXPECT_EQ(stringValue(record, "start_at"), QStringLiteral("2026-11-01T14:00:00Z")); // EST, UTC-5
    EXPECT_EQ(stringValue(record, "end_at"), QStringLiteral("2026-11-01T15:30:00Z"));
    // This mark tells a reader of the record that the engine has not confirmed the class, since
    // the rest of it looks like a real session.
    EXPECT_TRUE(strictBoolValue(member(record, "requirements_unverified")));
    EXPECT_EQ(objectValue(record, "schedule_snapshot"), sunday[0].record);
    EXPECT_FALSE(isOccurrenceCancelled(sunday[0]));

    // An engine session is handed over as it is, cancelled or not.
    const Json session{{"session_id", "s1"}, {"status", "cancelled"}, {"start_at", "2026-11-01T14:00:00Z"},
                       {"end_at", "2026-11-01T15:00:00Z"}};
    // The session ends at 15:00 UTC but the occurrence around it at 15:30. The record must still
    // equal the session, which shows that it is passed on and not rebuilt from the occurrence.
    const ClassOccurrence fromSession{Json{{"id", "s1"}, {"class_session", session}}, sunday[0].start, sunday[0].end};
    EXPECT_EQ(classSessionRecord(fromSession), session);
    EXPECT_TRUE(isOccurrenceCancelled(fromSession));
}

TEST(SessionItems, IndicatorLabelsInPriorityOrder)
{
    // Items are of high confidence unless extra says otherwise, so they count towards a label by
    // default and a case has to ask for a weaker one.
    const auto item = [](const char* id, const char* type, Json extra = Json::object()) {
        Json data{{"id", id}, {"type", type}, {"confidence", "high"}};
        data.update(extra);
        return data;
    };
    // A session and the labels it should give, in order. The lists are compared whole, so a label
    // too many fails as well as a missing one.
    struct Case {
        const char* name;
        Json session;
        QStringList labels;
    };
    // Cancelled hides the label for preparation, and a worksheet hides the one for graded work. In
    // the third case a change, a class quiz, a quiz before class and equipment compete, and just
    // the first two are shown. Labels already stored are returned as they are, even three of them
    // and even on a cancelled session.
    const QList<Case> cases = {
        {"cancelled", {{"status", "cancelled"}, {"pre_class_items", {item("p", "reading")}}}, {"已取消"}},
        {"stored labels stand", {{"status", "cancelled"}, {"_display_indicators", {"a", "b", "c"}}}, {"a", "b", "c"}},
        {"changes and class quiz first",
         {{"changes", {Json::object()}},
          {"in_class_items", {item("q", "quiz")}},
          {"pre_class_items", {item("p", "quiz")}},
          {"equipment", {item("e", "equipment")}}},
         {"安排更新", "课堂 Quiz"}},
        {"pre-class quiz", {{"pre_class_items", {item("p", "quiz")}}}, {"课前 Quiz", "需准备"}},
        {"worksheet hides graded", {{"in_class_items", {item("w", "worksheet")}}, {"graded_items", {item("g", "x")}}},
         {"Worksheet"}},
        {"graded alone", {{"graded_items", {item("g", "x")}}}, {"参与计分"}},
        {"medium or unconfirmed items do not count",
         {{"pre_class_items",
           {item("m", "reading", {{"confidence", "medium"}}), item("u", "reading", {{"needs_user_confirmation", true}})}}},
         {}},
        {"software due before class is preparation", {{"software", {item("s", "software", {{"due_before_session", true}})}}},
         {"需准备"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(sessionIndicatorLabels(test.session), test.labels) << test.name;
    // A prep item repeated as software due before the session counts once.
    EXPECT_EQ(sessionSectionItems({{"pre_class_items", {item("x", "reading")}},
                                   {"software", {item("x", "software", {{"due_before_session", true}})}}},
                                  QStringLiteral("prep"))
                  .size(),
              1u);
}

TEST(CourseCodePrefix, LettersAndDigitsAtTheStart)
{
    // The prefix is letters followed by digits, with an optional space or hyphen between: "MATH
    // 1010A Calculus" loses its "A" and its title. A code that does not fit comes back whole
    // rather than empty, as with "101 Intro", "CHEM 1A" and the one in Chinese letters, so there
    // is still something to show.
    const QList<std::pair<QString, QString>> cases = {
        {"MATH 1010A Calculus", "MATH 1010"}, {"cs-21", "cs-21"},       {"ECON101", "ECON101"},
        {"101 Intro", "101 Intro"},           {"", ""},                 {"CHEM 1A", "CHEM 1A"},
        {"ENGL-1101 Writing", "ENGL-1101"},   {"数学 101", "数学 101"},
    };
    for (const auto& [code, prefix] : cases)
        EXPECT_EQ(courseCodePrefix(code), prefix) << code.toStdString();
}

} // namespace
} // namespace fw
