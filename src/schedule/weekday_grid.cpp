/*
 * Recognises a weekly grid by its weekday names, and only then looks for colour blocks in the page
 * image and tags items with the block that holds them. Items outside the blocks pass through
 * untagged, so the number and order of items stay the same.
 */
#include "schedule/weekday_grid.h"

#include "schedule/colour_blocks.h"
#include "schedule/course_blocks.h"
#include "schedule/text_matches.h"
#include "schedule/timetable_words.h"

namespace fw {

namespace {

constexpr int minimumWeekdayHeaders = 3;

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
        const qsizetype cell = smallestBlockHolding(blocks, item);
        // A negative index means no block was found for the item, which then gets none of the cell
        // keys.
        if (cell >= 0) {
            // QRectF's top() is the smaller y: in these bottom-left
            // coordinates, the block's lower edge.
            const QRectF& block = blocks[cell];
            copy["cell"] = cell;
            copy["cell_x"] = block.center().x();
            copy["cell_top"] = block.bottom();
            copy["cell_bottom"] = block.top();
        }
        tagged.push_back(std::move(copy));
    }
    return tagged;
}

bool looksLikeWeekdayGrid(const JsonList& items)
{
    // Counts items, not distinct names: "Monday" three times is enough.
    return itemsMatchingText(items, weekdayHeaderPattern).size() >= minimumWeekdayHeaders;
}

JsonList detectWeekdayGrid(const JsonList& items, const QImage& image)
{
    // Without a grid the items come back as they were and the image is not searched.
    if (!looksLikeWeekdayGrid(items))
        return items;
    return attachGridCells(items, courseBlocks(findColourRegions(image), items));
}

} // namespace fw
