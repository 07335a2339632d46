/*
 * Cuts each line's text into tokens, finds each token's box and makes an item of the two. The box
 * serves twice: in the recognised picture's pixels to settle code digits, then, through place if
 * given, as the item's position on the page.
 */
#include "schedule/recognized_tokens.h"

#include "platform/text_recognition.h"
#include "schedule/code_digits.h"
#include "schedule/text_matches.h"

#include <cmath>

namespace fw {

namespace {

// A box of the recognised picture in its pixels, from the top left.
QRect recognisedPixels(const QRectF& box, const QSize& size)
{
    const int left = int(std::floor(box.left() * size.width()));
    // The box's y grows upwards, so bottom() is its upper edge here: in a picture 100 pixels high,
    // a box from 0.5 to 0.75 covers rows 25 to 49.
    const int top = int(std::floor((1 - box.bottom()) * size.height()));
    const int right = int(std::ceil(box.right() * size.width()));
    const int bottom = int(std::ceil((1 - box.top()) * size.height()));
    // QRect's corners are inclusive, hence the 1 taken off.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

JsonList recognizedTokens(const QList<RecognizedLine>& lines, const QImage& recognised, int page,
                          const PagePlacement& place)
{
    JsonList items;
    for (const RecognizedLine& line : lines) {
        if (line.text.isEmpty())
            continue;
        for (const TextMatch& token : textTokens(line.text)) {
            const std::optional<QRectF> found = line.boxForRange(token.start, token.length);
            // A token with no box, or one without area, is dropped; the line's other tokens stay.
            if (!found || found->isEmpty())
                continue;
            const QString text = withCodeDigits(token.text, recognised, recognisedPixels(*found, recognised.size()));
            const QRectF box = place ? place(*found) : *found;
            items.push_back(Json{
                {"text", text.toStdString()},
                {"x", box.center().x()},
                {"y", box.center().y()},
                {"width", box.width()},
                {"height", box.height()},
                // Single precision, as the recogniser reports it.
                {"confidence", double(line.confidence)},
                {"page", page},
            });
        }
    }
    return items;
}

} // namespace fw
