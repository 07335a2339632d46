#include "schedule/weekday_grid.h"

#include "schedule/colour_blocks.h"
#include "schedule/positioned_text_item.h"
#include "schedule/text_matches.h"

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
        // QRectF's top() is the smaller y: in these bottom-left coordinates,
        // the block's lower edge.
        for (qsizetype index = 0; index < blocks.size(); ++index) {
            const QRectF& block = blocks[index];
            if (!blockContains(block, x, y))
                continue;
            copy["cell"] = index;
            copy["cell_x"] = block.center().x();
            copy["cell_top"] = block.bottom();
            copy["cell_bottom"] = block.top();
            break;
        }
        tagged.push_back(std::move(copy));
    }
    return tagged;
}

bool looksLikeWeekdayGrid(const JsonList& items)
{
    return itemsMatchingText(items, weekdayHeaderPattern).size() >= minimumWeekdayHeaders;
}

JsonList detectWeekdayGrid(const JsonList& items, const QImage& image)
{
    if (!looksLikeWeekdayGrid(items))
        return items;
    return attachGridCells(items, colourBlockRegions(image));
}

} // namespace fw
