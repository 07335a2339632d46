#include "schedule/recognized_text_items.h"

#include "platform/text_recognition.h"
#include "schedule/text_matches.h"
#include "schedule/weekday_grid.h"

namespace fw {

ReadResult<JsonList> recognizeText(const QImage& image, int page, TextRecognizer& recognizer, int dotsPerInch)
{
    auto lines = recognizer.recognize(image, dotsPerInch);
    if (!lines)
        return lines.error();
    JsonList items;
    for (const RecognizedLine& line : lines.value()) {
        if (line.text.isEmpty())
            continue;
        for (const TextMatch& token : textTokens(line.text)) {
            const std::optional<QRectF> box = line.boxForRange(token.start, token.length);
            if (!box || box->isEmpty())
                continue;
            items.push_back(Json{
                {"text", token.text.toStdString()},
                {"x", box->center().x()},
                {"y", box->center().y()},
                {"width", box->width()},
                {"height", box->height()},
                // Single precision, as the recogniser reports it.
                {"confidence", double(line.confidence)},
                {"page", page},
            });
        }
    }
    return detectWeekdayGrid(items, image);
}

} // namespace fw
