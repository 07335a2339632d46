#include "schedule/page_recognition.h"

#include "platform/pdf_document.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace fw {

namespace {

// The most address space this process has held so far (the kernel's
// VmPeak, which the address-space limit is checked against as it grows);
// nothing when unknown.
std::optional<std::uint64_t> peakMappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "VmPeak:\t 1234567 kB"
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("VmPeak:"))
            continue;
        const QList<QByteArray> fields = line.mid(7).simplified().split(' ');
        bool ok = false;
        const std::uint64_t kilobytes = fields.value(0).toULongLong(&ok);
        if (!ok || fields.value(1) != "kB")
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

struct PageJob {
    // Where the page stands in the order given.
    int position = 0;
    RenderedPage page;
};

} // namespace

std::optional<std::uint64_t> addressSpaceLeftBesidePeak()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // A peak the system does not tell leaves no room known.
    const std::uint64_t held = peakMappedBytes().value_or(limit.rlim_cur);
    return limit.rlim_cur > held ? limit.rlim_cur - held : 0;
}

int recognitionWorkers(int pages, int cores, std::optional<std::uint64_t> addressSpaceLeft)
{
    int workers = std::min(std::max(1, cores), std::max(1, pages));
    if (addressSpaceLeft)
        workers = int(std::min<std::uint64_t>(std::uint64_t(workers), *addressSpaceLeft / recognitionWorkerBytes));
    return std::max(1, workers);
}

ReadResult<RecognisedPages> recognisePages(const PdfDocument& document, const QList<int>& pages, QSize renderSize,
                                           const RecognitionOptions& options, const PageRecognition& recognise,
                                           int mostWorkers)
{
    std::vector<std::optional<ReadResult<JsonList>>> results(size_t(pages.size()));
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PageJob> waiting;
    bool allDrawn = false;
    bool failed = false;
    // Decided once the first page is drawn; until then nothing runs beside
    // the drawing.
    int workers = 0;
    std::vector<std::thread> threads;

    const auto work = [&] {
        TextRecognizer recognizer(options);
        for (;;) {
            PageJob job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !waiting.empty() || allDrawn || failed; });
                // After a failure the read is over: what waits is dropped.
                if (failed)
                    waiting.clear();
                if (waiting.empty())
                    return;
                job = std::move(waiting.front());
                waiting.pop_front();
            }
            // Room for the next drawn page.
            changed.notify_all();
            ReadResult<JsonList> result = recognise(job.page, pages[job.position], recognizer);
            job.page = {};
            {
                std::lock_guard lock(mutex);
                failed = failed || !result.ok();
                results[size_t(job.position)] = std::move(result);
            }
            changed.notify_all();
        }
    };

    for (int position = 0; position < pages.size(); ++position) {
        {
            std::unique_lock lock(mutex);
            // No more pages wait drawn than there are workers (none before
            // they start).
            changed.wait(lock, [&] { return failed || int(waiting.size()) < std::max(1, workers); });
            if (failed)
                break;
        }
        RenderedPage page = renderPage(document, pages[position], renderSize);
        if (page.image.isNull())
            continue;
        if (threads.empty()) {
            // The most held so far now counts the document, this thread and
            // the drawing of a page, whose room the later pages' drawings
            // take again: the workers share what the limit leaves beside it.
            workers = recognitionWorkers(int(pages.size()) - position, mostWorkers, addressSpaceLeftBesidePeak());
            for (int i = 0; i < workers; ++i)
                threads.emplace_back(work);
        }
        {
            std::lock_guard lock(mutex);
            waiting.push_back(PageJob{position, std::move(page)});
        }
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        allDrawn = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();

    RecognisedPages recognised;
    recognised.workers = workers;
    for (size_t position = 0; position < results.size(); ++position) {
        if (!results[position])
            continue;
        if (!results[position]->ok())
            return results[position]->error();
        recognised.pages.append(RecognisedPage{pages[int(position)], std::move(*results[position]).value()});
    }
    return recognised;
}

} // namespace fw
