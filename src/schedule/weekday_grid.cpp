#include "schedule/weekday_grid.h"

#include "schedule/colour_blocks.h"
#include "schedule/positioned_text_item.h"
#include "schedule/text_matches.h"

#include <algorithm>

namespace fw {

namespace {

// A token has no spaces, so this matches whole weekday names only;
// abbreviations such as "Mon" do not count.
const QString weekdayHeaderPattern =
    QStringLiteral("^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)$");
constexpr int minimumWeekdayHeaders = 3;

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

bool blockHoldsItem(const QRectF& block, const Json& item)
{
    return blockContains(block, strictNumberValue(item, "x").value_or(0), strictNumberValue(item, "y").value_or(0));
}

} // namespace

JsonList itemsMatchingText(const JsonList& items, const QString& pattern)
{
    JsonList matching;
    for (const Json& item : items) {
        if (containsMatch(stringValue(item, "text"), pattern, true))
            matching.push_back(item);
    }
    return matching;
}

JsonList attachGridCells(const JsonList& items, const QList<QRectF>& blocks)
{
    JsonList tagged;
    tagged.reserve(items.size());
    for (const Json& item : items) {
        Json copy = item;
        const double x = strictNumberValue(item, "x").value_or(0);
        const double y = strictNumberValue(item, "y").value_or(0);
        // A word lies in its course's block and in whatever larger region
        // the page drew around it: the smallest block holding it is its own.
        qsizetype smallest = -1;
        for (qsizetype index = 0; index < blocks.size(); ++index) {
            const QRectF& block = blocks[index];
            if (blockContains(block, x, y)
                && (smallest < 0 || area(block) < area(blocks[smallest])))
                smallest = index;
        }
        if (smallest >= 0) {
            // QRectF's top() is the smaller y: in these bottom-left
            // coordinates, the block's lower edge.
            const QRectF& block = blocks[smallest];
            copy["cell"] = smallest;
            copy["cell_x"] = block.center().x();
            copy["cell_top"] = block.bottom();
            copy["cell_bottom"] = block.top();
        }
        tagged.push_back(std::move(copy));
    }
    return tagged;
}

QList<QRectF> courseBlocks(const QList<ColourBlock>& blocks, const JsonList& headers)
{
    QList<QRectF> courses;
    for (const ColourBlock& block : blocks) {
        // A pale tint is also how pages mark today's column or their header
        // bar; such a region has the week's blocks or its headers inside.
        const bool behindTheGrid = block.pale
            && (std::any_of(blocks.begin(), blocks.end(),
                            [&](const ColourBlock& other) {
                                return &other != &block
                                    && blockContains(block.region, other.region.center().x(),
                                                     other.region.center().y());
                            })
                || std::any_of(headers.begin(), headers.end(),
                               [&](const Json& header) { return blockHoldsItem(block.region, header); }));
        if (!behindTheGrid)
            courses.append(block.region);
    }
    return courses;
}

bool looksLikeWeekdayGrid(const JsonList& items)
{
    return itemsMatchingText(items, weekdayHeaderPattern).size() >= minimumWeekdayHeaders;
}

JsonList detectWeekdayGrid(const JsonList& items, const QImage& image)
{
    const JsonList headers = itemsMatchingText(items, weekdayHeaderPattern);
    if (headers.size() < minimumWeekdayHeaders)
        return items;
    return attachGridCells(items, courseBlocks(colourBlocks(image), headers));
}

} // namespace fw
