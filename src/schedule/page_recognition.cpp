#include "schedule/page_recognition.h"

#include "platform/pdf_document.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fw {

namespace {

// The address space this process has mapped now; nothing when unknown.
std::optional<std::uint64_t> mappedBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const std::uint64_t pages = statm.readLine().split(' ').value(0).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

std::optional<std::uint64_t> addressSpaceLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const std::uint64_t used = mappedBytes().value_or(limit.rlim_cur);
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

struct PageJob {
    // Where the page stands in the order given.
    int position = 0;
    RenderedPage page;
};

} // namespace

int recognitionWorkers(int pages, int cores, std::optional<std::uint64_t> addressSpaceLeft)
{
    int workers = std::min(std::max(1, cores), std::max(1, pages));
    if (addressSpaceLeft) {
        // The drawing thread's page and the document take a worker's share.
        const std::uint64_t shares = *addressSpaceLeft / recognitionWorkerBytes;
        workers = std::min<std::uint64_t>(workers, shares > 1 ? shares - 1 : 1);
    }
    return std::max(1, workers);
}

int recognitionWorkers(int pages)
{
    return recognitionWorkers(pages, QThread::idealThreadCount(), addressSpaceLeft());
}

ReadResult<QList<RecognisedPage>> recognisePages(const PdfDocument& document, const QList<int>& pages,
                                                 QSize renderSize, const RecognitionOptions& options,
                                                 const PageRecognition& recognise, int workers)
{
    const int count = std::clamp(workers, 1, std::max(1, int(pages.size())));
    std::vector<std::optional<ReadResult<JsonList>>> results(size_t(pages.size()));
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PageJob> waiting;
    bool allDrawn = false;
    bool failed = false;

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
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        threads.emplace_back(work);

    for (int position = 0; position < pages.size(); ++position) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return int(waiting.size()) < count || failed; });
            if (failed)
                break;
        }
        RenderedPage page = renderPage(document, pages[position], renderSize);
        if (page.image.isNull())
            continue;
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

    QList<RecognisedPage> recognised;
    for (size_t position = 0; position < results.size(); ++position) {
        if (!results[position])
            continue;
        if (!results[position]->ok())
            return results[position]->error();
        recognised.append(RecognisedPage{pages[int(position)], std::move(*results[position]).value()});
    }
    return recognised;
}

} // namespace fw
