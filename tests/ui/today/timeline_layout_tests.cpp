// The day rail's labels: each goes beside (a deadline) or under (a class)
// its marker in the first row where it fits whole, else where most of it
// fits, and never over another label or marker of its row.
#include "ui/today/page/timeline_layout.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

bool apart(const TimelineLabelSpot& a, const TimelineLabelSpot& b)
{
    return a.row != b.row || a.width == 0 || b.width == 0 || a.x + a.width <= b.x || b.x + b.width <= a.x;
}

TEST(TimelineLayout, DeadlinesKeepTheirLabelsApart)
{
    const struct {
        const char* name;
        QList<TimelineMark> marks;
        double rail;
        QList<TimelineLabelSpot> expected;
    } cases[] = {
        {"room to the right", {{100, 110, 80}}, 400, {{0, 115, 80, false}}},
        {"at the rail's end the label goes left", {{395, 405, 80}}, 400, {{0, 310, 80, false}}},
        {"a neighbour takes the other row", {{100, 110, 80}, {150, 160, 80}}, 400,
         {{0, 115, 80, false}, {1, 165, 80, false}}},
        {"no room anywhere: cut where most fits", {{100, 110, 300}, {150, 160, 300}, {200, 210, 300}}, 400,
         {{0, 115, 285, true}, {1, 165, 235, true}, {0, 200, 0, true}}},
        // A label cut to less than its time ("23…") is no label: it reads
        // whole in the tooltip.
        {"a room narrower than the shortest label shows none",
         {{10, 20, 130, 40}, {40, 50, 150, 40}, {185, 195, 150, 40}}, 200,
         {{0, 25, 130, false}, {1, 55, 145, true}, {0, 185, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TimelineLabelSpot> spots = placeTimelineLabels(c.marks, c.rail, 2, TimelineLabelSide::Beside, 5);
        ASSERT_EQ(spots.size(), c.expected.size());
        for (qsizetype i = 0; i < spots.size(); ++i) {
            EXPECT_EQ(spots[i].row, c.expected[i].row) << i;
            EXPECT_DOUBLE_EQ(spots[i].x, c.expected[i].x) << i;
            EXPECT_DOUBLE_EQ(spots[i].width, c.expected[i].width) << i;
            EXPECT_EQ(spots[i].cut, c.expected[i].cut) << i;
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_TRUE(apart(spots[i], spots[j])) << i << " meets " << j;
        }
    }
}

TEST(TimelineLayout, AClassLabelMovesLeftToStayOnTheRail)
{
    const QList<TimelineLabelSpot> spots
        = placeTimelineLabels({{350, 380, 140}}, 400, 2, TimelineLabelSide::Under, 5);
    ASSERT_EQ(spots.size(), 1);
    EXPECT_EQ(spots[0].row, 0);
    EXPECT_DOUBLE_EQ(spots[0].x, 260);
    EXPECT_DOUBLE_EQ(spots[0].width, 140);
    EXPECT_FALSE(spots[0].cut);
}

// The marker for now is a line across every row: a label keeps clear of
// it (to its other side, or cut before it), a marker may stand on it.
TEST(TimelineLayout, LabelsKeepClearOfTheLineForNow)
{
    const QList<TimelineCrossing> now = {{200, 202}};
    const auto crosses = [](const TimelineLabelSpot& spot) { return spot.width > 0 && spot.x < 202 + 5 && spot.x + spot.width > 200 - 5; };
    // A deadline just before now: its label goes left of its diamond.
    const QList<TimelineLabelSpot> late = placeTimelineLabels({{180, 190, 80}}, 400, 2, TimelineLabelSide::Beside, 5, now);
    ASSERT_EQ(late.size(), 1);
    EXPECT_FALSE(crosses(late[0])) << late[0].x << "+" << late[0].width;
    EXPECT_DOUBLE_EQ(late[0].x, 95);
    EXPECT_FALSE(late[0].cut);
    // A deadline at the rail's end with now just before it: cut before
    // the rail's end, never run back over the line.
    const QList<TimelineLabelSpot> end = placeTimelineLabels({{385, 395, 250}}, 400, 2, TimelineLabelSide::Beside, 5,
                                                             {{300, 302}});
    EXPECT_DOUBLE_EQ(end[0].x, 307);
    EXPECT_DOUBLE_EQ(end[0].width, 73);
    EXPECT_TRUE(end[0].cut);
    // A class running at now: its label starts past the line, still under its bar.
    const QList<TimelineLabelSpot> running = placeTimelineLabels({{150, 300, 120}}, 400, 2, TimelineLabelSide::Under, 5, now);
    EXPECT_FALSE(crosses(running[0])) << running[0].x << "+" << running[0].width;
    EXPECT_DOUBLE_EQ(running[0].x, 207);
    EXPECT_FALSE(running[0].cut);
    // Without the line the same label starts at the bar.
    EXPECT_DOUBLE_EQ(placeTimelineLabels({{150, 300, 120}}, 400, 2, TimelineLabelSide::Under, 5)[0].x, 150);
}

} // namespace
} // namespace fw
