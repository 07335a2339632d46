// Where a scrolling view moves to show the control that Tab reached, along
// one axis: a 100-long view over 0..500 of content, 8 of margin.
#include "app/focus_in_view.h"

#include <gtest/gtest.h>

namespace {

TEST(FocusInViewTest, MovesJustEnoughToShowTheWholeControl)
{
    const struct {
        const char* what;
        qreal offset;
        qreal itemStart;
        qreal itemEnd;
        qreal expected;
    } cases[] = {
        {"already shown keeps still", 100, 120, 160, 100},
        {"below comes up to the bottom edge, margin kept", 0, 150, 180, 88},
        {"above comes down to the top edge, margin kept", 200, 150, 180, 142},
        {"just fitting keeps what margin there is", 0, 200, 296, 198},
        {"at the content's end stops there", 0, 480, 500, 400},
        {"at the content's start stops there", 300, 0, 20, 0},
        {"longer than the view shows its start", 0, 300, 450, 300},
        {"longer than the view and filling it stays", 320, 300, 450, 320},
        {"longer than the view, start shown, end not", 280, 300, 450, 300},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(fw::offsetShowing(row.offset, 100, row.itemStart, row.itemEnd, 8, 0, 400), row.expected);
    }
    // Content shorter than its view never scrolls.
    EXPECT_DOUBLE_EQ(fw::offsetShowing(0, 100, 70, 90, 8, 0, -40), 0);
}

} // namespace
