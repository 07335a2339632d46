#include "schedule/course_blocks.h"

#include "schedule/timetable_words.h"

#include <algorithm>

namespace fw {

namespace {

// Edges as the timetable's original platform tested rectangles: the lower
// and left edges belong to a block, the upper and right ones do not.
bool blockContains(const QRectF& block, double x, double y)
{
    return x >= block.left() && x < block.right() && y >= block.top() && y < block.bottom();
}

double area(const QRectF& block)
{
    return block.width() * block.height();
}

QRectF itemBox(const Json& item)
{
    const double width = strictNumberValue(item, "width").value_or(0);
    const double height = strictNumberValue(item, "height").value_or(0);
    return QRectF(strictNumberValue(item, "x").value_or(0) - width / 2,
                  strictNumberValue(item, "y").value_or(0) - height / 2, width, height);
}

bool labelsTheGrid(const QString& token)
{
    return isWeekdayHeader(token) || isClockLabel(token);
}

// What the week spans: every coloured region, the weekday headers and the
// clock labels.
QRectF gridExtent(const QList<QRectF>& regions, const JsonList& items)
{
    QRectF extent;
    for (const QRectF& region : regions)
        extent = extent.isNull() ? region : extent.united(region);
    for (const Json& item : items) {
        if (labelsTheGrid(stringValue(item, "text")))
            extent = extent.isNull() ? itemBox(item) : extent.united(itemBox(item));
    }
    return extent;
}

// A region that runs most of the grid's height or width is something the
// page lays behind the week: a course fills one day's column for some
// hours, never most of the week's width, and no course lasts the whole day
// the grid shows.
bool isBand(const QRectF& region, const QRectF& grid)
{
    return region.width() >= grid.width() * 3 / 4 || region.height() >= grid.height() * 3 / 4;
}

} // namespace

qsizetype smallestBlockHolding(const QList<QRectF>& blocks, const Json& item)
{
    const double x = strictNumberValue(item, "x").value_or(0);
    const double y = strictNumberValue(item, "y").value_or(0);
    qsizetype smallest = -1;
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        if (blockContains(blocks[index], x, y) && (smallest < 0 || area(blocks[index]) < area(blocks[smallest])))
            smallest = index;
    }
    return smallest;
}

QList<QRectF> courseBlocks(const QList<QRectF>& regions, const JsonList& items)
{
    const QRectF grid = gridExtent(regions, items);
    QList<QRectF> foreground;
    for (const QRectF& region : regions) {
        if (!isBand(region, grid))
            foreground.append(region);
    }
    // A region wholly inside another that the page drew in front of the
    // week is part of that block (a chip, a label, an accent), not a course
    // of its own; of two with one outline, the first stands.
    QList<QRectF> blocks;
    for (qsizetype i = 0; i < foreground.size(); ++i) {
        bool inside = false;
        for (qsizetype j = 0; j < foreground.size() && !inside; ++j)
            inside = j != i && foreground[j].contains(foreground[i]) && (foreground[j] != foreground[i] || j < i);
        if (!inside)
            blocks.append(foreground[i]);
    }
    // A course block prints its course; a region whose words only label the
    // grid, or that holds none, names no course.
    QList<bool> namesSomething(blocks.size(), false);
    for (const Json& item : items) {
        const qsizetype block = smallestBlockHolding(blocks, item);
        if (block >= 0 && !labelsTheGrid(stringValue(item, "text")))
            namesSomething[block] = true;
    }
    QList<QRectF> courses;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (namesSomething[i])
            courses.append(blocks[i]);
    }
    return courses;
}

} // namespace fw
