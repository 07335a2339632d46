// The week grid model: days shown, clusters of overlapping classes, the
// stored labels and codes, and an empty week.
#include "core/academic_calendar.h"
#include "core/store/schedule_view_model.h"
#include "language_fixture.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using test::zoned;

// The time zone is fixed here, so weekdays and minutes do not depend on the machine that runs the
// tests.
const AcademicCalendar shanghai{QTimeZone("Asia/Shanghai")};

// Makes a confirmed weekly meeting without a date range, so it takes place in whichever week is
// shown. Weekdays count from 1 for Monday to 7 for Sunday.
Json meeting(const char* id, int weekday, const char* start, const char* end)
{
    return Json{{"id", id},           {"course_code", "MATH 221 Calculus"}, {"day_of_week", weekday},
                {"start_time", start}, {"end_time", end},                    {"confirmed_by_user", true}};
}

// Packs each placement into one number, lane times ten plus lane count, so a whole day compares as
// a list. Lane 0 of 1 is 1, lane 0 of 2 is 2 and lane 1 of 2 is 12. This stays readable only while
// a cluster has fewer than ten lanes.
QList<int> lanes(const QList<TimetablePlacement>& placements)
{
    QList<int> list;
    for (const TimetablePlacement& placement : placements)
        list << placement.lane * 10 + placement.laneCount;
    return list;
}

// The build time is the middle of the week, so the tests also show that the model goes back to
// Monday's midnight for its first day.
const QDateTime kWednesday = zoned("Asia/Shanghai", 2026, 9, 16, 12);
const QDateTime kMonday = zoned("Asia/Shanghai", 2026, 9, 14);

TEST(ScheduleViewModel, FiveDaysUnlessTheWeekendHasOrPlansAClass)
{
    const ScheduleViewModel weekdays = buildScheduleModels({meeting("a", 1, "9:00", "10:00")}, {}, kWednesday, shanghai);
    ASSERT_EQ(weekdays.days.size(), 5);
    EXPECT_EQ(weekdays.days.front(), kMonday);
    EXPECT_EQ(weekdays.builtAt, kWednesday);
    // One class, yet five entries: days without a class are in the map as well, so looking up a
    // shown day with at() does not throw.
    EXPECT_EQ(weekdays.placements.size(), 5u);

    // A meeting planned for Saturday, even one that has no class this week.
    Json future = meeting("sat", 6, "9:00", "10:00");
    // The meeting starts months after the week shown, so it has no class here. The weekend columns
    // depend on what is planned, not only on what takes place.
    future["date_range"] = {{"start", "2027-01-01"}};
    EXPECT_EQ(buildScheduleModels({future}, {}, kWednesday, shanghai).days.size(), 7);

    // An engine session that falls on Saturday.
    const Json document{{"available", true},
                        {"window_start", "2026-09-14"},
                        {"window_end", "2026-09-20"},
                        {"sessions",
                         {{{"session_id", "s"}, {"start_at", "2026-09-19T01:00:00Z"}, {"end_at", "2026-09-19T02:00:00Z"}}}}};
    const ScheduleViewModel weekend = buildScheduleModels({meeting("a", 1, "9:00", "10:00")}, document, kWednesday, shanghai);
    // 01:00 UTC on the 19th is 09:00 on Saturday in Shanghai. No meeting is planned for the
    // weekend, so the session alone brings in the two extra days.
    EXPECT_EQ(weekend.days.size(), 7);
    EXPECT_EQ(weekend.placements.at(weekend.days[5]).size(), 1);
}

TEST(ScheduleViewModel, ClustersLanesAndMinutes)
{
    const JsonList meetings = {
        // Monday: touching classes are separate clusters.
        meeting("m1", 1, "9:00", "10:30"), meeting("m2", 1, "10:30", "11:00"),
        // Tuesday: 10:45 starts before the cluster's end at 11:00.
        meeting("t1", 2, "9:00", "11:00"), meeting("t2", 2, "10:00", "10:30"), meeting("t3", 2, "10:45", "12:00"),
        // Wednesday: equal starts, the longer class first.
        meeting("w-short", 3, "14:00", "15:00"), meeting("w-long", 3, "14:00", "16:00"),
    };
    const ScheduleViewModel model = buildScheduleModels(meetings, {}, kWednesday, shanghai);
    ASSERT_EQ(model.days.size(), 5);
    // m2 starts at the minute m1 ends, so each is a cluster of its own with a single lane and gets
    // the full width.
    EXPECT_EQ(lanes(model.placements.at(model.days[0])), (QList<int>{1, 1}));
    // t1 holds lane 0 until 11:00 and t2 leaves lane 1 at 10:30, so t3 at 10:45 reuses lane 1.
    // Three classes share two lanes.
    EXPECT_EQ(lanes(model.placements.at(model.days[1])), (QList<int>{2, 12, 12}));
    const QList<TimetablePlacement>& wednesday = model.placements.at(model.days[2]);
    ASSERT_EQ(wednesday.size(), 2);
    // The input lists the short class first, so this order comes from the sorting.
    EXPECT_EQ(stringValue(wednesday[0].occurrence.record, "meeting_id"), QStringLiteral("w-long"));
    EXPECT_EQ(lanes(wednesday), (QList<int>{2, 12}));

    // The classes lie between 9:00 and 16:00, so the bounds stay at their smallest: 540 is 9:00
    // and 1200 is 20:00.
    EXPECT_EQ(model.bounds, std::make_pair(540, 1200));
    EXPECT_EQ(model.minutePositions.size(), 7u);
    const QString longID = stringValue(wednesday[0].occurrence.record, "id");
    // The positions are keyed by the occurrence's id, not the meeting's, and count minutes from
    // midnight: 14:00 is 840 and 16:00 is 960.
    EXPECT_EQ(model.minutePositions.at(longID), std::make_pair(840, 960));

    // Every record carries the short code and one view version per build.
    const Json& record = wednesday[0].occurrence.record;
    EXPECT_EQ(stringValue(record, "_display_code"), QStringLiteral("MATH 221"));
    // The version is equal within one build but new for the next one, even with the same input. It
    // therefore cannot be worked out from the meetings alone.
    EXPECT_EQ(stringValue(record, "_view_version"), stringValue(wednesday[1].occurrence.record, "_view_version"));
    EXPECT_NE(stringValue(record, "_view_version"),
              stringValue(buildScheduleModels(meetings, {}, kWednesday, shanghai).placements.at(model.days[2])[0]
                              .occurrence.record,
                          "_view_version"));
}

TEST(ScheduleViewModel, SessionsGainTheirIndicatorLabels)
{
    const Json session{{"session_id", "s"},
                       {"start_at", "2026-09-14T01:00:00Z"},
                       {"end_at", "2026-09-14T02:00:00Z"},
                       {"status", "cancelled"},
                       {"schedule_snapshot", {{"course_code", "ECON101 Intro"}}}};
    const Json document{{"available", true}, {"window_start", "2026-09-14"}, {"window_end", "2026-09-20"},
                        {"sessions", {session}}};
    // No timetable meeting is passed in, so the course code can only come from the session's own
    // snapshot.
    const ScheduleViewModel model = buildScheduleModels({}, document, kWednesday, shanghai);
    const QList<TimetablePlacement>& monday = model.placements.at(model.days[0]);
    ASSERT_EQ(monday.size(), 1);
    const Json& record = monday[0].occurrence.record;
    EXPECT_EQ(stringValue(record, "_display_code"), QStringLiteral("ECON101"));
    // The labels are stored inside the session object, not beside the short code at the top of the
    // record.
    const Json labelled = objectValue(record, "class_session");
    const Json* labels = member(labelled, "_display_indicators");
    ASSERT_TRUE(labels);
    EXPECT_EQ(*labels, Json({"已取消"}));
}

TEST(ScheduleViewModel, AnEmptyWeek)
{
    const ScheduleViewModel model = buildScheduleModels({}, {}, kWednesday, shanghai);
    EXPECT_EQ(model.days.size(), 5);
    // An empty week still has an entry for each weekday, so the grid can be drawn without a
    // special case.
    EXPECT_EQ(model.placements.size(), 5u);
    for (const auto& [day, placements] : model.placements)
        EXPECT_TRUE(placements.isEmpty());
    EXPECT_TRUE(model.minutePositions.empty());
    EXPECT_EQ(model.bounds, std::make_pair(540, 1200));
}

} // namespace
} // namespace fw
