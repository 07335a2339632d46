// The pages of a scanned PDF recognised at once as a reading child
// recognises them, in a process of its own that the test starts under the
// reader's limits: drawn at the readers' largest size and recognised with
// the dictionaries on (course material's way, the heavier of the two), for
// a machine of the cores given. Prints {"workers": n, "pages": [...]}, the
// pages that gave items, or {"error": "..."}; says so too when its memory
// runs out once the file is open.
//
//   fw_page_recognition_runner <pdf> <cores>
#include "core/json_document.h"
#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "schedule/page_recognition.h"
#include "schedule/recognized_text_items.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string>

namespace {

int print(const fw::Json& document)
{
    const std::string text = document.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    fw::setOutOfMemoryOutput(R"({"error": "held too much"})");
    fw::PdfDocument document;
    if (document.open(QString::fromLocal8Bit(argv[1])) != fw::PdfDocument::OpenResult::Opened)
        return print(fw::Json{{"error", "not opened"}});
    fw::endOpeningProcessorLimit();
    QList<int> pages;
    for (int index = 0; index < document.pageCount(); ++index)
        pages.append(index);
    const auto read = fw::recognisePages(
        document, pages, QSize(2200, 3000), fw::RecognitionOptions{},
        [](const fw::RenderedPage& page, int index, fw::TextRecognizer& recognizer) {
            return fw::recognizeText(page.image, index, recognizer, page.dotsPerInch);
        },
        QByteArray(argv[2]).toInt());
    if (!read)
        return print(fw::Json{{"error", read.error().description.toStdString()}});
    fw::Json recognised = fw::Json::array();
    for (const fw::RecognisedPage& page : read.value().pages) {
        if (!page.items.empty())
            recognised.push_back(page.index);
    }
    return print(fw::Json{{"workers", read.value().workers}, {"pages", recognised}});
}
