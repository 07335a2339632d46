#include "app/pdf_intelligence_text.h"

#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/document_text.h"
#include "schedule/page_recognition.h"

#include <QThread>

#include <optional>
#include <vector>

namespace fw {

ReadResult<JsonList> readPDFIntelligenceText(const QString& path)
{
    PdfDocument document;
    if (document.open(path) != PdfDocument::OpenResult::Opened || document.pageCount() > intelligenceTextMostPages)
        return corruptFileReadError();
    // Open, and of a size worth reading: the pages may take their time.
    endOpeningProcessorLimit(document.pageCount(), intelligenceTextMostPages);
    std::vector<std::optional<Json>> records(size_t(document.pageCount()));
    QList<int> toRecognise;
    for (int index = 0; index < document.pageCount(); ++index) {
        records[size_t(index)] = documentTextLayerRecord(index, document);
        if (!records[size_t(index)])
            toRecognise.append(index);
    }
    // The pages without a text layer recognised at once, as many as the
    // cores and the reader's memory allow.
    const auto recognised = recognisePages(
        document, toRecognise, documentTextRenderSize, documentTextRecognitionOptions(),
        [](const RenderedPage& page, int index, TextRecognizer& recognizer) -> ReadResult<JsonList> {
            auto record = recognisedDocumentText(page, index, recognizer);
            if (!record)
                return record.error();
            return JsonList{std::move(record).value()};
        },
        QThread::idealThreadCount());
    if (!recognised)
        return recognised.error();
    for (const RecognisedPage& page : recognised.value().pages)
        records[size_t(page.index)] = page.items.front();
    JsonList pages;
    for (std::optional<Json>& record : records) {
        // A page missing or not drawn.
        if (!record)
            return corruptFileReadError();
        pages.push_back(std::move(*record));
    }
    return pages;
}

} // namespace fw
