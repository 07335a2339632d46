// Colour blocks of a timetable picture, grid cell tags and the weekday
// header test that decides whether a page is searched for blocks.
#include "schedule/colour_blocks.h"
#include "schedule/positioned_text_item.h"
#include "schedule/weekday_grid.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace fw {
namespace {

// A 300 x 450 picture: a block must span more than 10 columns and 10 rows
// and hold more than 54 pixels.
QImage whitePicture()
{
    QImage picture(300, 450, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

void paint(QImage& picture, QRect rect, QColor colour)
{
    QPainter painter(&picture);
    painter.fillRect(rect, colour);
}

// The block of pixel columns [left, left + width) and rows [top, top + height)
// of the 300 x 450 picture, in bottom-left fractions.
QRectF expectedBlock(int left, int top, int width, int height)
{
    return QRectF(left / 300.0, 1.0 - (top + height) / 450.0, width / 300.0, height / 450.0);
}

void expectSameRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

TEST(ColourBlockRegionsTest, FindsASaturatedBlockWithExactBottomLeftGeometry)
{
    QImage picture = whitePicture();
    paint(picture, QRect(30, 45, 100, 60), QColor(200, 50, 50));
    const QList<QRectF> blocks = colourBlockRegions(picture);
    ASSERT_EQ(blocks.size(), 1);
    expectSameRect(blocks[0], expectedBlock(30, 45, 100, 60));
    // Near the top of the picture: a high y.
    EXPECT_GT(blocks[0].bottom(), 0.85);
}

TEST(ColourBlockRegionsTest, GreyDarkAndSmallAreasAreNotBlocks)
{
    QImage picture = whitePicture();
    paint(picture, QRect(10, 10, 80, 80), QColor(150, 150, 150));   // grey
    paint(picture, QRect(100, 10, 80, 80), QColor(150, 120, 100));  // spread 50 < 56
    paint(picture, QRect(200, 10, 80, 80), QColor(90, 10, 10));     // brightest 90 < 91
    paint(picture, QRect(10, 200, 11, 40), QColor(200, 50, 50));    // 11 columns: 10 is not > 10
    paint(picture, QRect(100, 200, 40, 11), QColor(200, 50, 50));   // 11 rows
    EXPECT_TRUE(colourBlockRegions(picture).isEmpty());

    // One more column and one more row make the smallest blocks.
    paint(picture, QRect(200, 200, 12, 12), QColor(50, 200, 50));
    const QList<QRectF> blocks = colourBlockRegions(picture);
    ASSERT_EQ(blocks.size(), 1);
    expectSameRect(blocks[0], expectedBlock(200, 200, 12, 12));
}

// Timetables often print their courses on pale blocks: a light colour whose
// channels differ by less than a saturated one's still marks a block, while
// a near-white tint and a mid-tone of the same small spread do not.
TEST(ColourBlockRegionsTest, PaleTintsAreBlocksNearWhiteAndMidTonesAreNot)
{
    const struct {
        QColor colour;
        bool block;
    } cases[] = {
        {QColor(207, 227, 255), true},  // light blue: spread 48
        {QColor(216, 245, 208), true},  // light green: spread 37
        {QColor(255, 243, 231), true},  // cream: spread 24, darkest 231
        {QColor(232, 240, 255), false}, // near white: spread 23
        {QColor(159, 180, 209), false}, // spread 50, darkest 159: a mid-tone
        {QColor(160, 184, 210), true},  // spread 50, darkest 160
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        QImage picture = whitePicture();
        paint(picture, QRect(30, 45, 100, 60), c.colour);
        const QList<QRectF> blocks = colourBlockRegions(picture);
        ASSERT_EQ(blocks.size(), c.block ? 1 : 0);
        if (c.block)
            expectSameRect(blocks[0], expectedBlock(30, 45, 100, 60));
    }
}

TEST(ColourBlockRegionsTest, TouchingColourClassesSplitAndBlocksComeInScanOrder)
{
    QImage picture = whitePicture();
    // Lower on the picture but reached first along its top row: the blue
    // block starts at row 200, the red/orange pair at row 210.
    paint(picture, QRect(10, 210, 50, 60), QColor(200, 50, 50));
    paint(picture, QRect(60, 210, 50, 60), QColor(210, 60, 40));  // same class as (200, 50, 50)
    paint(picture, QRect(110, 210, 50, 60), QColor(50, 50, 200)); // touching, another class
    paint(picture, QRect(200, 200, 50, 60), QColor(50, 50, 200));
    const QList<QRectF> blocks = colourBlockRegions(picture);
    ASSERT_EQ(blocks.size(), 3);
    expectSameRect(blocks[0], expectedBlock(200, 200, 50, 60));
    expectSameRect(blocks[1], expectedBlock(10, 210, 100, 60));
    expectSameRect(blocks[2], expectedBlock(110, 210, 50, 60));
}

TEST(ColourBlockRegionsTest, TransparentPixelsAreNotColoured)
{
    QImage picture(300, 450, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    paint(picture, QRect(30, 45, 100, 60), QColor(200, 50, 50, 0));
    EXPECT_TRUE(colourBlockRegions(picture).isEmpty());
    EXPECT_TRUE(colourBlockRegions(QImage()).isEmpty());
}

Json item(const char* text, double x, double y)
{
    return Json{{"text", text}, {"x", x}, {"y", y}, {"width", 0.05}, {"height", 0.01}, {"page", 0}};
}

TEST(AttachGridCellsTest, TagsItemsInsideTheFirstContainingBlock)
{
    // x 0.1 … 0.3, y 0.5 … 0.8; the second block overlaps the first.
    const QList<QRectF> blocks{QRectF(0.1, 0.5, 0.2, 0.3), QRectF(0.2, 0.5, 0.4, 0.3)};
    const JsonList items{item("inside", 0.2, 0.6),    item("lower-left corner", 0.1, 0.5),
                         item("right edge", 0.3, 0.9), item("second block", 0.5, 0.7),
                         item("outside", 0.7, 0.2),    Json{{"text", "no position"}}};
    const JsonList tagged = attachGridCells(items, blocks);
    ASSERT_EQ(tagged.size(), items.size());

    EXPECT_EQ(tagged[0]["cell"], 0);
    EXPECT_TRUE(tagged[0]["cell"].is_number_integer());
    EXPECT_DOUBLE_EQ(tagged[0]["cell_x"].get<double>(), 0.2);
    EXPECT_DOUBLE_EQ(tagged[0]["cell_top"].get<double>(), 0.8);
    EXPECT_DOUBLE_EQ(tagged[0]["cell_bottom"].get<double>(), 0.5);
    EXPECT_EQ(tagged[0]["text"], "inside");
    EXPECT_EQ(tagged[1]["cell"], 0);
    EXPECT_FALSE(tagged[2].contains("cell"));
    EXPECT_EQ(tagged[3]["cell"], 1);
    EXPECT_DOUBLE_EQ(tagged[3]["cell_x"].get<double>(), 0.4);
    EXPECT_EQ(tagged[4], items[4]);
    EXPECT_EQ(tagged[5], items[5]);
}

TEST(DetectWeekdayGridTest, NeedsThreeFullWeekdayNamesInAnyCase)
{
    QImage picture = whitePicture();
    // The block holds the point (0.5, 0.5).
    paint(picture, QRect(100, 150, 100, 150), QColor(50, 50, 200));
    const Json course = item("MAT137", 0.5, 0.5);

    const JsonList grid{item("Monday", 0.1, 0.95), item("tuesday", 0.3, 0.95), item("WEDNESDAY", 0.5, 0.95), course};
    const JsonList tagged = detectWeekdayGrid(grid, picture);
    ASSERT_EQ(tagged.size(), 4u);
    EXPECT_EQ(tagged[3]["cell"], 0);
    EXPECT_FALSE(tagged[0].contains("cell"));

    const JsonList twoHeaders{item("Monday", 0.1, 0.95), item("Tuesday", 0.3, 0.95), course};
    const JsonList abbreviated{item("Mon", 0.1, 0.95), item("Tue", 0.3, 0.95), item("Wed", 0.5, 0.95),
                               item("Mondays", 0.7, 0.95), course};
    EXPECT_EQ(detectWeekdayGrid(twoHeaders, picture), twoHeaders);
    EXPECT_EQ(detectWeekdayGrid(abbreviated, picture), abbreviated);
}

TEST(TextItemOrderTest, TopOfThePageFirstThenLeftToRight)
{
    const Json high{{"y", 0.9}, {"x", 0.8}};
    const Json low{{"y", 0.1}, {"x", 0.2}};
    const Json unplaced{{"text", "no y or x"}};
    const Json textual{{"y", "0.5"}, {"x", "0.5"}};
    EXPECT_TRUE(textItemOrderByY(high, low));
    EXPECT_FALSE(textItemOrderByY(low, high));
    EXPECT_TRUE(textItemOrderByY(low, unplaced));
    EXPECT_FALSE(textItemOrderByY(unplaced, textual));
    EXPECT_FALSE(textItemOrderByY(textual, unplaced));
    EXPECT_TRUE(textItemOrderByX(low, high));
    EXPECT_FALSE(textItemOrderByX(high, low));
    EXPECT_TRUE(textItemOrderByX(unplaced, low));
    EXPECT_TRUE(textItemOrderByY(Json{{"y", 1}}, Json{{"y", 0.5}}));
}

} // namespace
} // namespace fw
