#include "schedule/document_text.h"

#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"
#include "schedule/text_layer_items.h"

#include <QStringList>

namespace fw {

namespace {

const QSize documentTextRenderSize(2200, 3000);

Json pageRecord(int pageIndex, const QString& text, const char* method)
{
    return Json{{"page", pageIndex + 1}, {"text", text.toStdString()}, {"method", method}};
}

} // namespace

ReadResult<Json> readDocumentText(int pageIndex, const PdfDocument& document, TextRecognizer& recognizer)
{
    if (!document.hasPage(pageIndex))
        return corruptFileReadError();
    if (const auto layer = document.pageText(pageIndex);
        layer && hasUsableTextLayer(*layer, documentTextMinimumLayerCharacters)) {
        return pageRecord(pageIndex, *layer, "pdf_text");
    }
    const RenderedPage rendered = renderPage(document, pageIndex, documentTextRenderSize);
    if (rendered.image.isNull())
        return corruptFileReadError();
    auto lines = recognizer.recognize(rendered.image, rendered.dotsPerInch);
    if (!lines)
        return lines.error();
    QStringList texts;
    for (const RecognizedLine& line : lines.value()) {
        if (!line.text.isEmpty())
            texts.append(line.text);
    }
    return pageRecord(pageIndex, texts.join(QLatin1Char('\n')), "local_ocr");
}

} // namespace fw
