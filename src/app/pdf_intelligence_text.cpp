#include "app/pdf_intelligence_text.h"

#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/document_text.h"

namespace fw {

ReadResult<JsonList> readPDFIntelligenceText(const QString& path)
{
    PdfDocument document;
    if (document.open(path) != PdfDocument::OpenResult::Opened || document.pageCount() > intelligenceTextMostPages)
        return corruptFileReadError();
    // Open, and of a size worth reading: the pages may take their time.
    endOpeningProcessorLimit();
    // Course material is prose: the recogniser's dictionaries help here.
    TextRecognizer recognizer;
    JsonList pages;
    for (int index = 0; index < document.pageCount(); ++index) {
        auto page = readDocumentText(index, document, recognizer);
        if (!page)
            return page.error();
        pages.push_back(std::move(page).value());
    }
    return pages;
}

} // namespace fw
