// The pages of a scanned PDF recognised at once as a reading child
// recognises them, in a process of its own that the test starts under the
// reader's limits: drawn at the readers' largest size and recognised with
// the dictionaries on (course material's way, the heavier of the two), for
// a machine of the cores given. Prints {"workers": n, "pages": [...],
// "load_checks": n}, the pages that gave items and how often the system's
// load average was asked for meanwhile, or {"error": "..."}; says so too
// when its memory runs out once the file is open.
//
//   fw_page_recognition_runner <pdf> <cores>
#include "core/json_document.h"
#include "platform/limited_child.h"
#include "platform/pdf_document.h"
#include "schedule/page_recognition.h"
#include "schedule/recognized_text_items.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdio>
#include <string>

#include <dlfcn.h>

namespace {

std::atomic<long> loadChecks{0};

int print(const fw::Json& document)
{
    const std::string text = document.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace

// The C library's getloadavg, counted: this program exports it (see
// CMakeLists.txt), so the OpenMP runtime's calls reach it here.
extern "C" int getloadavg(double* loads, int count)
{
    loadChecks.fetch_add(1, std::memory_order_relaxed);
    using Real = int (*)(double*, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getloadavg"));
    return real ? real(loads, count) : -1;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    fw::setOutOfMemoryOutput(R"({"error": "held too much"})");
    fw::PdfDocument document;
    if (document.open(QString::fromLocal8Bit(argv[1])) != fw::PdfDocument::OpenResult::Opened)
        return print(fw::Json{{"error", "not opened"}});
    fw::endOpeningProcessorLimit(document.pageCount(), document.pageCount());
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
    return print(
        fw::Json{{"workers", read.value().workers}, {"pages", recognised}, {"load_checks", loadChecks.load()}});
}
