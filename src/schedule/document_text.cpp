/*
 * Turns one PDF page into a record of its number, its text and the method that produced it. The
 * page's own text layer is tried first, since it needs neither drawing nor recognition; only when
 * that yields nothing is the page rendered and its picture handed to the recogniser. Both routes
 * end in the same record shape, and failures travel back as read errors instead of records.
 */
#include "schedule/document_text.h"

#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"
#include "schedule/scanned_paper.h"
#include "schedule/text_layer_items.h"

#include <QStringList>

namespace fw {

namespace {

Json pageRecord(int pageIndex, const QString& text, const char* method)
{
    return Json{{"page", pageIndex + 1}, {"text", text.toStdString()}, {"method", method}};
}

} // namespace

RecognitionOptions documentTextRecognitionOptions()
{
    RecognitionOptions options;
    options.layout = RecognitionOptions::Layout::Page;
    options.thresholds = RecognitionOptions::Thresholds::WholePicture;
    return options;
}

std::optional<Json> documentTextLayerRecord(int pageIndex, const PdfDocument& document)
{
    if (!document.hasPage(pageIndex))
        return std::nullopt;
    // A page with no layer and a page whose layer is too thin both end in nothing, so the caller
    // recognises either.
    if (const auto layer = document.pageText(pageIndex);
        layer && hasUsableTextLayer(*layer, documentTextMinimumLayerCharacters)) {
        return pageRecord(pageIndex, *layer, "pdf_text");
    }
    return std::nullopt;
}

ReadResult<Json> recognisedDocumentText(const RenderedPage& page, int pageIndex, TextRecognizer& recognizer)
{
    // Read as drawn, a scan's grain reads as letters and costs many times
    // the processor time.
    auto lines = recognizer.recognize(documentPageForRecognition(page.image), page.dotsPerInch);
    if (!lines)
        return lines.error();
    QStringList texts;
    for (const RecognizedLine& line : lines.value()) {
        // Empty lines would leave blank rows in the joined text. A page with no lines left still
        // gives a record, with empty text, not an error.
        if (!line.text.isEmpty())
            texts.append(line.text);
    }
    return pageRecord(pageIndex, texts.join(QLatin1Char('\n')), "local_ocr");
}

ReadResult<Json> readDocumentText(int pageIndex, const PdfDocument& document, TextRecognizer& recognizer)
{
    // Checked here as well because documentTextLayerRecord answers nothing both for a missing page
    // and for one that must be recognised.
    if (!document.hasPage(pageIndex))
        return corruptFileReadError();
    if (auto record = documentTextLayerRecord(pageIndex, document))
        return std::move(*record);
    const RenderedPage rendered = renderPage(document, pageIndex, documentTextRenderSize);
    if (rendered.image.isNull())
        return corruptFileReadError();
    return recognisedDocumentText(rendered, pageIndex, recognizer);
}

} // namespace fw
