// The pages of a scanned PDF recognised at once, one thread each: as many
// at a time as the cores, the pages and the address space allow; each
// page's items come back in page order whatever order the threads finish
// in; a failing page ends the read. Small pages are not drawn finer than
// recognition needs.
#include "schedule/page_recognition.h"
#include "schedule/limited_reading.h"
#include "schedule/recognized_text_items.h"
#include "platform/pdf_document.h"
#include "support/document_fixtures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <link.h>
#include <sys/resource.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t share = recognitionWorkerBytes;
constexpr std::uint64_t MiB = 1024 * 1024;

// The room is what the reader's limit leaves beside the most it has held,
// measured once the first page is drawn: the document and its drawing are
// in it already, and the rest is the workers'. The reading child, once it
// has drawn a dense scanned page, has held about 720 MiB of its 1536.
TEST(RecognitionWorkersTest, OnePerCoreNoMoreThanPagesAndWhatTheRoomLeftHolds)
{
    const struct {
        const char* name;
        int pages;
        int cores;
        std::optional<std::uint64_t> left;
        int workers;
    } cases[] = {
        {"a scan of twenty pages on eight cores, no limit", 20, 8, std::nullopt, 8},
        {"three pages", 3, 8, std::nullopt, 3},
        {"two cores", 20, 2, std::nullopt, 2},
        {"nothing to recognise", 0, 8, std::nullopt, 1},
        {"cores unknown", 20, 0, std::nullopt, 1},
        {"the reading child on eight cores", 20, 8, readerAddressSpaceBytes - 720 * MiB, 4},
        {"the reading child on two cores", 20, 2, readerAddressSpaceBytes - 720 * MiB, 2},
        {"the reading child, two pages", 2, 8, readerAddressSpaceBytes - 720 * MiB, 2},
        {"a drawing that held a gigabyte", 20, 8, readerAddressSpaceBytes - 1024 * MiB, 2},
        {"room for five shares and a half", 20, 8, 5 * share + share / 2, 5},
        {"room for two", 20, 8, 2 * share, 2},
        {"room for less than one: read alone", 20, 8, share - 1, 1},
        {"no room at all", 20, 8, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recognitionWorkers(c.pages, c.cores, c.left), c.workers);
    }
}

class PageRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<QImage> scans;
        for (int page = 0; page < kPages; ++page)
            scans.append(test::textPicture(QSize(1190, 1684), {{word(page), {150, 300}, 90}}));
        ASSERT_TRUE(test::writeScannedPdf(dir.filePath("scan.pdf"), scans));
        ASSERT_EQ(document.open(dir.filePath("scan.pdf")), PdfDocument::OpenResult::Opened);
    }
    static QString word(int page)
    {
        return QStringList{"Chemistry", "Physics", "Biology", "History", "Geometry"}.at(page);
    }

    static constexpr int kPages = 5;
    QTemporaryDir dir;
    PdfDocument document;
};

const QSize pageSize(2000, 2600);

ReadResult<JsonList> recognised(const RenderedPage& page, int index, TextRecognizer& recognizer)
{
    return recognizeText(page.image, index, recognizer, page.dotsPerInch);
}

// The first pages are held until as many recognitions run at once as there
// are workers: pages recognised one after another never get there, and the
// hold gives up after a minute.
TEST_F(PageRecognitionTest, PagesAreRecognisedAtOnceAndComeBackInPageOrder)
{
    constexpr int workers = 3;
    std::mutex mutex;
    std::condition_variable arrived;
    int running = 0;
    int most = 0;
    bool gaveUp = false;
    const PageRecognition held = [&](const RenderedPage& page, int index, TextRecognizer& recognizer) {
        {
            std::unique_lock lock(mutex);
            most = std::max(most, ++running);
            arrived.notify_all();
            if (!gaveUp && !arrived.wait_for(lock, 60s, [&] { return most >= workers; }))
                gaveUp = true;
        }
        auto result = recognised(page, index, recognizer);
        const std::lock_guard lock(mutex);
        --running;
        return result;
    };
    const QList<int> pages{0, 1, 2, 3, 4};
    // This test's process has no address-space limit: the cores decide.
    const auto atOnce = recognisePages(document, pages, pageSize, {}, held, workers);
    EXPECT_EQ(most, workers) << "no more than " << most << " pages were ever recognised at once";
    ASSERT_TRUE(atOnce.ok()) << atOnce.error().description.toStdString();
    EXPECT_EQ(atOnce.value().workers, workers);
    ASSERT_EQ(atOnce.value().pages.size(), kPages);
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE(page);
        const RecognisedPage& read = atOnce.value().pages[page];
        EXPECT_EQ(read.index, page);
        ASSERT_FALSE(read.items.empty());
        EXPECT_EQ(read.items.front()["text"], word(page).toStdString());
        for (const Json& item : read.items)
            EXPECT_EQ(item["page"], page);
    }
    // One worker reads the same, item for item.
    const auto oneByOne = recognisePages(document, pages, pageSize, {}, recognised, 1);
    ASSERT_TRUE(oneByOne.ok());
    EXPECT_EQ(oneByOne.value().workers, 1);
    for (int page = 0; page < kPages; ++page)
        EXPECT_EQ(Json(oneByOne.value().pages[page].items), Json(atOnce.value().pages[page].items));
}

// The recogniser's failure of a page ends the whole read with that failure,
// the first page's in page order when several fail; a page that cannot be
// drawn (here one the document does not have) contributes nothing.
TEST_F(PageRecognitionTest, AFailingPageEndsTheReadAndAnUndrawnPageIsLeftOut)
{
    std::atomic<int> calls = 0;
    const PageRecognition failing = [&](const RenderedPage&, int index, TextRecognizer&) -> ReadResult<JsonList> {
        ++calls;
        if (index == 1 || index == 3)
            return ReadError{QStringLiteral("test"), index, QStringLiteral("page %1").arg(index), QString()};
        return JsonList{Json{{"page", index}}};
    };
    const auto failed = recognisePages(document, {0, 1, 2, 3, 4}, pageSize, {}, failing, 1);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 1);
    // Once a page has failed, no page after the few already drawn is.
    EXPECT_LT(calls.load(), kPages);

    const auto read = recognisePages(document, {4, 9, 2}, pageSize, {}, failing, 2);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().pages.size(), 2);
    EXPECT_EQ(read.value().pages[0].index, 4);
    EXPECT_EQ(read.value().pages[1].index, 2);
}

// A sound scan recognised as a reading child recognises it, in a process
// that maps the program's libraries and is held to the reader's own
// limits: with the document open and its first page drawn, what the limit
// leaves holds several workers on a machine of eight cores (four in the
// program), and they all recognise their pages within it (the limit would
// otherwise end the read, which would say it held too much). Four scanned
// pages of twenty rows, so that four workers may run at once at a modest
// cost in processor time.
TEST(PageRecognitionInReaderTest, ASoundScanIsRecognisedOnSeveralWorkersWithinTheReadersLimit)
{
    const ChildLimits limits = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    if (limits.addressSpaceBytes == 0)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int pages = 4;
    QList<QImage> scans;
    for (int page = 0; page < pages; ++page)
        scans.append(test::denseTimetableScan(page, 20));
    const QString pdf = dir.filePath(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(test::writeScannedPdf(pdf, scans));

    const LimitedChildRun run =
        runLimitedChild(QStringLiteral(FW_PAGE_RECOGNITION_RUNNER), {pdf, QStringLiteral("8")}, limits);
    ASSERT_EQ(run.ending, LimitedChildRun::Ending::Exited);
    ASSERT_EQ(run.exitStatus, 0);
    const std::optional<Json> printed = parseJsonObject(run.output);
    ASSERT_TRUE(printed) << run.output.toStdString();
    ASSERT_FALSE(member(*printed, "error")) << run.output.toStdString();
    EXPECT_GE(intValue(*printed, "workers").value_or(0), 2) << run.output.toStdString();
    EXPECT_EQ((*printed)["pages"], Json({0, 1, 2, 3}));
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LE(std::uint64_t(children.ru_maxrss) * 1024, limits.addressSpaceBytes);
}

// The reading child runs each recogniser's steps on its own thread. Asking
// the OpenMP runtime to size them by the idle cores there had it read the
// system's load average and the usable cores at every step: a dense page
// took hundreds of thousands of each, a quarter of its processor time and
// most of its time in the kernel. A page of thirty dense rows, recognised
// as the child recognises it, asks for the load not once.
TEST(PageRecognitionInReaderTest, TheReaderRecognisesWithoutAskingTheSystemsLoadAtEachStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(test::writeScannedPdf(pdf, {test::denseTimetableScan(0, 30)}));

    const LimitedChildRun run = runLimitedChild(QStringLiteral(FW_PAGE_RECOGNITION_RUNNER), {pdf, QStringLiteral("8")},
                                                limitedReaderLimits(LimitedReader::ScheduleTextLayerItems));
    ASSERT_EQ(run.ending, LimitedChildRun::Ending::Exited);
    const std::optional<Json> printed = parseJsonObject(run.output);
    ASSERT_TRUE(printed) << run.output.toStdString();
    ASSERT_EQ((*printed)["pages"], Json::array({0})) << run.output.toStdString();
    EXPECT_EQ(intValue(*printed, "load_checks"), 0);
}

// Tesseract runs its parallel steps on libgomp, the OpenMP runtime it was
// built for. A second runtime in the process (clang's libomp) takes those
// steps over and runs every recogniser's through one process-wide lock:
// eight pages at once then took five times the processor time of one.
TEST(PageRecognitionRuntimeTest, OneOpenMpRuntimeIsLoaded)
{
    QStringList runtimes;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const QString name = QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName();
            if (name.startsWith(QLatin1String("libgomp")) || name.startsWith(QLatin1String("libomp"))
                || name.startsWith(QLatin1String("libiomp")))
                static_cast<QStringList*>(found)->append(name);
            return 0;
        },
        &runtimes);
    EXPECT_EQ(runtimes, QStringList{QStringLiteral("libgomp.so.1")});
}

// An A4 page fills the rendering asked for (about 220 dots per inch); an A6
// page, which would fill it at over 400, is drawn at 300.
TEST(PageRenderingTest, SmallPagesAreDrawnNoFinerThanRecognitionNeeds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QPageSize::PageSizeId size;
        int dotsPerInch;
    } cases[] = {
        {QPageSize::A4, 222},
        {QPageSize::A6, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QPageSize::name(c.size).toStdString());
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(c.size));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("MAT137"));
        }
        PdfDocument document;
        ASSERT_EQ(document.open(path), PdfDocument::OpenResult::Opened);
        const RenderedPage page = renderPage(document, 0, pageSize);
        const QSizeF points = document.pageSize(0);
        EXPECT_NEAR(page.dotsPerInch, c.dotsPerInch, 1);
        // Fitted into the size asked for, or at most 300 dots per inch.
        const qreal scale = std::min({2000 / points.width(), 2600 / points.height(), 300 / 72.0});
        EXPECT_NEAR(page.image.width(), points.width() * scale, 1.5);
        EXPECT_NEAR(page.image.height(), points.height() * scale, 1.5);
    }
}

} // namespace
} // namespace fw
