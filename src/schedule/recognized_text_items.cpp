/*
 * Reads the whole page first; only if those tokens look like a weekday grid are its blocks read
 * again and the tokens tagged with cells.
 */
#include "schedule/recognized_text_items.h"

#include "platform/text_recognition.h"
#include "schedule/block_reading.h"
#include "schedule/colour_blocks.h"
#include "schedule/course_blocks.h"
#include "schedule/print_contrast.h"
#include "schedule/recognized_tokens.h"
#include "schedule/weekday_grid.h"

namespace fw {

ReadResult<JsonList> recognizeText(const QImage& image, int page, TextRecognizer& recognizer, int dotsPerInch)
{
    const QImage prepared = timetablePageForRecognition(image);
    auto lines = recognizer.recognize(prepared, dotsPerInch);
    if (!lines)
        return lines.error();
    const JsonList items = recognizedTokens(lines.value(), prepared, page);
    if (!looksLikeWeekdayGrid(items))
        return items;
    // Colours are taken from the picture as given, because the prepared one has its pale tints
    // whitened.
    const ColourRegions regions = findColourRegions(image);
    auto blocksRead =
        withBlocksReadAlone(items, image, joinedColourRegions(regions, items), recognizer, page, dotsPerInch);
    if (!blocksRead)
        return blocksRead.error();
    // The blocks come from the tokens after the second reading, not from the first reading's
    // items.
    return attachGridCells(blocksRead.value(), courseBlocks(regions, blocksRead.value()));
}

} // namespace fw
