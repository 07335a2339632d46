// The timetable reader's text side: positioned text items (what the text
// layer or the recogniser produced) turned into tokens, weekday grid cells
// and the visual lines of the "--location-text" reader. The input is a JSON
// array of items; any other input is taken as the text of one recognised
// line. Its bytes also paint a small picture for the colour block search,
// the redrawing of a block for recognition and the digits of codes.

#include "app/timetable_location_text.h"
#include "fuzz_check.h"
#include "platform/text_recognition.h"
#include "schedule/code_digits.h"
#include "schedule/colour_blocks.h"
#include "schedule/print_contrast.h"
#include "schedule/positioned_text_item.h"
#include "schedule/text_layer_items.h"
#include "schedule/text_matches.h"
#include "schedule/weekday_grid.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

// The tokens of one line, with word boxes one unit wide side by side, as the
// recogniser reports a line.
void checkLineTokens(const QString& text)
{
    fw::RecognizedLine line;
    line.text = text;
    const QList<fw::TextMatch> tokens = fw::textTokens(text);
    for (const fw::TextMatch& token : tokens) {
        FW_FUZZ_CHECK(token.start >= 0 && token.length > 0 && token.start + token.length <= text.size());
        FW_FUZZ_CHECK(token.text == text.mid(token.start, token.length));
        line.words.append(fw::RecognizedWord{token.text, QRectF(line.words.size(), 0, 1, 1), token.start, token.length});
    }
    for (const fw::TextMatch& token : tokens)
        FW_FUZZ_CHECK(line.boxForRange(token.start, token.length).has_value());
    (void)fw::hasUsableTextLayer(text, 21);
}

fw::JsonList itemsOf(const std::uint8_t* data, std::size_t size, const QString& text)
{
    const fw::Json parsed = fw::Json::parse(data, data + size, nullptr, false);
    if (const auto items = fw::lenientDocumentList(parsed))
        return *items;
    fw::JsonList items;
    double x = 0;
    for (const fw::TextMatch& token : fw::textTokens(text)) {
        items.push_back(fw::Json{{"text", token.text.toStdString()}, {"x", x}, {"y", 0.5}, {"page", 0}});
        x += 0.01;
    }
    return items;
}

// Every 3 bytes one pixel of a 32 x 24 picture, repeated to fill it.
QImage pictureOf(const std::uint8_t* data, std::size_t size)
{
    QImage image(32, 24, QImage::Format_RGB32);
    if (size < 3) {
        image.fill(Qt::white);
        return image;
    }
    std::size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(data[at % size], data[(at + 1) % size], data[(at + 2) % size]));
            at += 3;
        }
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const fw::JsonList items = itemsOf(data, size, text);
    checkLineTokens(text);

    QList<QRectF> blocks;
    for (const fw::Json& item : items) {
        checkLineTokens(fw::stringValue(item, "text"));
        const auto width = fw::strictNumberValue(item, "width");
        const auto height = fw::strictNumberValue(item, "height");
        if (width && height) {
            blocks.append(QRectF(fw::strictNumberValue(item, "x").value_or(0) - *width / 2,
                                 fw::strictNumberValue(item, "y").value_or(0) - *height / 2, *width, *height));
        }
    }
    (void)fw::locationTextLines(items);
    (void)fw::looksLikeWeekdayGrid(items);
    const fw::JsonList tagged = fw::attachGridCells(items, blocks);
    FW_FUZZ_CHECK(tagged.size() == items.size());
    for (const fw::Json& item : tagged) {
        if (const auto cell = fw::intValue(item, "cell"))
            FW_FUZZ_CHECK(*cell >= 0 && *cell < blocks.size());
    }

    const QImage picture = pictureOf(data, size);
    for (const QRectF& block : fw::colourBlockRegions(picture))
        FW_FUZZ_CHECK(block.left() >= 0 && block.right() <= 1 + 1e-9 && block.top() >= -1e-9 && block.bottom() <= 1 + 1e-9);
    FW_FUZZ_CHECK(fw::detectWeekdayGrid(items, picture).size() == items.size());

    // A block or a word anywhere on the picture, partly or wholly off it.
    const int left = size > 0 ? int(data[0] % 48) - 8 : 0;
    const int top = size > 1 ? int(data[1] % 40) - 8 : 0;
    const QRect area(left, top, size > 2 ? int(data[2] % 40) : 0, size > 3 ? int(data[3] % 32) : 0);
    const fw::PreparedBlock block = fw::blockForRecognition(picture, area, {area.adjusted(2, 2, -2, -2)});
    if (block.hasPrint)
        FW_FUZZ_CHECK(!block.image.isNull() && block.scale >= 1 && block.scale <= 4);
    for (const fw::TextMatch& token : fw::textTokens(text)) {
        const QString kept = fw::withCodeDigits(token.text, picture, area);
        FW_FUZZ_CHECK(kept.size() == token.text.size());
    }
    (void)fw::timetablePageForRecognition(picture);
    return 0;
}
