// Colour blocks of a timetable picture, grid cell tags and the weekday
// header test that decides whether a page is searched for blocks.
#include "schedule/colour_blocks.h"
#include "schedule/positioned_text_item.h"
#include "schedule/weekday_grid.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSet>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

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

// A line drawn across a region splits it, as does the page between two
// blocks: each fragment is a region of its own. Fragments of one colour that
// only a line or as thin a gap separates are reported, for the words to
// decide whether they are one block; a band too thick to be a line splits
// them for good.
TEST(ColourBlockRegionsTest, LinesSplitFragmentsThatTheFinderLinks)
{
    QImage picture = whitePicture();
    const QColor blue(50, 50, 200);
    const QColor red(200, 50, 50);
    paint(picture, QRect(20, 20, 100, 100), blue);
    paint(picture, QRect(0, 70, 300, 1), QColor(200, 200, 200)); // a light grid line
    paint(picture, QRect(70, 0, 3, 450), QColor(60, 60, 60));    // a three-pixel rule
    paint(picture, QRect(150, 20, 100, 40), blue);
    paint(picture, QRect(150, 62, 100, 40), blue); // two rows of white between
    paint(picture, QRect(150, 200, 100, 86), red);
    paint(picture, QRect(150, 240, 100, 8), QColor(200, 200, 200)); // eight rows: a band
    const QList<QRectF> blocks = colourBlockRegions(picture);
    const QRect fragments[] = {{20, 20, 50, 50},  {73, 20, 47, 50},   {150, 20, 100, 40},  {150, 62, 100, 40},
                            {20, 71, 50, 49},  {73, 71, 47, 49},   {150, 200, 100, 40}, {150, 248, 100, 38}};
    ASSERT_EQ(blocks.size(), qsizetype(std::size(fragments)));
    for (std::size_t i = 0; i < std::size(fragments); ++i) {
        SCOPED_TRACE(i);
        const QRect& p = fragments[i];
        expectSameRect(blocks[qsizetype(i)], expectedBlock(p.x(), p.y(), p.width(), p.height()));
    }

    const ColourRegions found = findColourRegions(picture);
    ASSERT_EQ(found.regions.size(), qsizetype(std::size(fragments)));
    std::vector<std::pair<qsizetype, qsizetype>> links;
    for (const ThinLineLink& link : found.thinLines)
        links.emplace_back(link.first, link.second);
    EXPECT_EQ(links, (std::vector<std::pair<qsizetype, qsizetype>>{{0, 1}, {0, 4}, {1, 5}, {2, 3}, {4, 5}}));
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

TEST(AttachGridCellsTest, AnItemTakesTheSmallestBlockHoldingIt)
{
    // A wide block found first, a small one inside it, and one that only
    // overlaps the wide block's corner.
    const QList<QRectF> blocks{QRectF(0.0, 0.0, 1.0, 0.5), QRectF(0.4, 0.1, 0.2, 0.2),
                               QRectF(0.9, 0.4, 0.1, 0.3)};
    const JsonList tagged = attachGridCells(
        {item("inner", 0.5, 0.2), item("outer", 0.1, 0.1), item("corner", 0.95, 0.45), item("above", 0.95, 0.6)},
        blocks);
    EXPECT_EQ(tagged[0]["cell"], 1);
    EXPECT_DOUBLE_EQ(tagged[0]["cell_top"].get<double>(), 0.3);
    EXPECT_EQ(tagged[1]["cell"], 0);
    EXPECT_EQ(tagged[2]["cell"], 2);
    EXPECT_EQ(tagged[3]["cell"], 2);
}

// The week of the timetable-week fixture (900 x 560 pixels), drawn as its
// layers: pale course blocks for MATH 221 on Monday and Wednesday, ECO 101 on
// Tuesday and CHM 135 on Friday, and the words where the picture prints them.
struct WeekBlock {
    QRect rect;
    QColor colour;
    QList<std::pair<const char*, QPoint>> words;
};

const QList<WeekBlock>& weekBlocks()
{
    static const QList<WeekBlock> blocks{
        {QRect(120, 140, 141, 76), QColor(207, 227, 255),
         {{"MATH", {150, 158}}, {"221", {198, 158}}, {"LEC0101", {162, 183}}, {"BA", {236, 183}}}},
        {QRect(280, 60, 141, 156), QColor(255, 224, 192),
         {{"ECO", {305, 83}}, {"101", {350, 83}}, {"LEC5101", {326, 108}}, {"9:00-11:00", {336, 133}}}},
        {QRect(440, 140, 141, 76), QColor(207, 227, 255),
         {{"MATH", {470, 158}}, {"221", {518, 158}}, {"LEC0101", {482, 183}}, {"BA", {556, 183}}}},
        {QRect(760, 60, 140, 241), QColor(216, 245, 208),
         {{"CHM", {790, 83}}, {"135", {838, 83}}, {"PRA0112", {800, 108}}, {"Lab", {866, 108}},
          {"9:00-12:00", {815, 133}}}},
    };
    return blocks;
}

// Words outside every course block: the weekday headers with their dates,
// the time axis and the end of MATH 221's room, which runs past the block's
// right edge.
const QList<std::pair<const char*, QPoint>> weekHeadersAndTimes{
    {"Monday", {165, 23}}, {"9/1", {215, 23}},    {"Tuesday", {326, 23}}, {"9/2", {376, 23}},
    {"Wednesday", {501, 23}}, {"9/3", {560, 23}}, {"Thursday", {650, 23}}, {"9/4", {700, 23}},
    {"Friday", {796, 23}}, {"9/5", {846, 23}},    {"9:00", {40, 73}},     {"10:00", {45, 153}},
    {"11:00", {45, 233}},  {"12:00", {45, 313}},  {"13:00", {45, 393}},   {"1130", {274, 183}},
    {"1130", {594, 183}}};

Json weekWord(const char* text, QPoint pixel)
{
    return item(text, pixel.x() / 900.0, 1.0 - pixel.y() / 560.0);
}

// The week's words on picture: each course block's words share a cell
// whose edges are the block's, four cells in all, and no other word has one.
void expectEachCourseInACellOfItsOwn(const QImage& picture)
{
    JsonList items;
    for (const WeekBlock& block : weekBlocks()) {
        for (const auto& [text, pixel] : block.words)
            items.push_back(weekWord(text, pixel));
    }
    for (const auto& [text, pixel] : weekHeadersAndTimes)
        items.push_back(weekWord(text, pixel));

    const JsonList tagged = detectWeekdayGrid(items, picture);
    ASSERT_EQ(tagged.size(), items.size());
    std::size_t next = 0;
    QSet<int> cells;
    for (const WeekBlock& block : weekBlocks()) {
        SCOPED_TRACE(block.words.front().first);
        const QRectF expected(block.rect.x() / 900.0, 1.0 - (block.rect.bottom() + 1) / 560.0,
                              block.rect.width() / 900.0, block.rect.height() / 560.0);
        const Json& first = tagged[next];
        ASSERT_TRUE(first.contains("cell")) << first.dump();
        EXPECT_DOUBLE_EQ(first["cell_top"].get<double>(), expected.bottom());
        EXPECT_DOUBLE_EQ(first["cell_bottom"].get<double>(), expected.top());
        EXPECT_DOUBLE_EQ(first["cell_x"].get<double>(), expected.center().x());
        cells.insert(first["cell"].get<int>());
        for (qsizetype i = 0; i < block.words.size(); ++i, ++next)
            EXPECT_EQ(tagged[next].value("cell", Json()), first["cell"]) << tagged[next].dump();
    }
    EXPECT_EQ(cells.size(), 4);
    for (; next < tagged.size(); ++next)
        EXPECT_FALSE(tagged[next].contains("cell")) << tagged[next].dump();
}

// A page colours more than its courses, as timetable sites draw them: a
// pale "today" column behind Wednesday (solid, cut by grid lines every half
// hour, below the headers only, or exactly as wide as Wednesday's course,
// which then covers its middle), a pale bar behind the weekday headers
// (whole, or cut by lines into a cell for each day and its date), stripes
// on every other hour row, a saturated chip inside a course. Each course
// block keeps a cell of its own, its words all in it, and no header, date,
// time or word running past a block takes a cell.
TEST(DetectWeekdayGridTest, RegionsBehindAndInsideTheWeekHoldNoCourse)
{
    const QColor tint(0xFF, 0xF8, 0xE1);
    const QColor paleBlue(0xE3, 0xF2, 0xFD);
    const auto todayColumn = [=](QImage& picture) { paint(picture, QRect(430, 0, 170, 560), tint); };
    const auto headerBar = [=](QImage& picture) { paint(picture, QRect(0, 0, 900, 46), paleBlue); };
    const auto halfHourLines = [](QImage& picture) {
        for (int y = 60; y < 560; y += 40)
            paint(picture, QRect(0, y, 900, 1), QColor(0xD0, 0xD0, 0xD0));
        for (int x : {110, 270, 430, 600, 760})
            paint(picture, QRect(x, 0, 1, 560), QColor(0xD0, 0xD0, 0xD0));
    };
    const auto nothing = [](QImage&) {};
    const struct {
        const char* name;
        std::function<void(QImage&)> behind;
        std::function<void(QImage&)> over;
    } pages[] = {
        {"plain", nothing, nothing},
        {"today column", todayColumn, nothing},
        {"header bar", headerBar, nothing},
        {"both", [=](QImage& p) { todayColumn(p), headerBar(p); }, nothing},
        {"today column cut by grid lines", [=](QImage& p) { todayColumn(p), halfHourLines(p); }, nothing},
        {"today column below the headers", [=](QImage& p) { paint(p, QRect(430, 46, 170, 514), tint); }, nothing},
        {"header cells split by lines", [=](QImage& p) { headerBar(p), halfHourLines(p); }, nothing},
        {"striped hour rows",
         [=](QImage& p) {
             for (int y = 60; y < 560; y += 160)
                 paint(p, QRect(0, y, 900, 80), paleBlue);
         },
         nothing},
        {"tint covered across its width", [=](QImage& p) { paint(p, QRect(440, 0, 141, 560), tint); }, nothing},
        {"chip inside a course", nothing, [](QImage& p) { paint(p, QRect(846, 262, 44, 28), QColor(0xC6, 0x28, 0x28)); }},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        QImage picture(900, 560, QImage::Format_RGB32);
        picture.fill(Qt::white);
        page.behind(picture);
        for (const WeekBlock& block : weekBlocks())
            paint(picture, block.rect, block.colour);
        page.over(picture);
        expectEachCourseInACellOfItsOwn(picture);
    }
}

// A course that lasts most of the day the grid shows runs as tall as a
// tinted column: holding its words and no label of the grid, it is a course
// block. A stripe beside it holds only a clock label and stays background.
TEST(DetectWeekdayGridTest, ABandHoldingACourseIsACourseBlock)
{
    QImage picture(900, 560, QImage::Format_RGB32);
    picture.fill(Qt::white);
    paint(picture, QRect(0, 380, 900, 80), QColor(0xE3, 0xF2, 0xFD));
    const QRect placement(760, 60, 140, 460);
    paint(picture, placement, QColor(216, 245, 208));
    JsonList items{weekWord("PRA0301", {800, 83}), weekWord("Placement", {815, 108}),
                   weekWord("9:00-14:45", {815, 133})};
    for (const auto& [text, pixel] : weekHeadersAndTimes)
        items.push_back(weekWord(text, pixel));
    const JsonList tagged = detectWeekdayGrid(items, picture);
    ASSERT_EQ(tagged.size(), items.size());
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(tagged[i].contains("cell")) << tagged[i].dump();
        EXPECT_EQ(tagged[i]["cell"], tagged[0]["cell"]);
        EXPECT_DOUBLE_EQ(tagged[i]["cell_top"].get<double>(), 1 - 60.0 / 560);
        EXPECT_DOUBLE_EQ(tagged[i]["cell_bottom"].get<double>(), 1 - 520.0 / 560);
    }
    for (std::size_t i = 3; i < tagged.size(); ++i)
        EXPECT_FALSE(tagged[i].contains("cell")) << tagged[i].dump();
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
