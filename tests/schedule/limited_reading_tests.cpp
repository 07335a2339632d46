// A timetable read in a limited child of the program, as the window's import
// reads it: the same items or the same refusal as a read in this process;
// files that make the PDF library swell or spin refused within seconds with
// this process's memory as it was; a child ended by a limit taken for an
// unreadable file; each page of a document held to its part of the
// processor time.
#include "schedule/limited_reading.h"
#include "schedule/document_text.h"
#include "schedule/schedule_error.h"
#include "core/ui_language_preference.h"
#include "support/document_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

class LimitedReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        language.select(UILanguage::Chinese);
        UILanguagePreference::setSharedForTesting(&language);
    }
    void TearDown() override { UILanguagePreference::setSharedForTesting(nullptr); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path(name);
    }
    ReadResult<ScheduleFileReading> readInChild(
        const QString& file, ScheduleReadMode mode = ScheduleReadMode::TextLayerWhereUsable,
        const ChildLimits& limits = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems))
    {
        return readScheduleFileInChild(test::programPath(), file, mode, limits);
    }

    QTemporaryDir dir;
    UILanguagePreference language{nullptr};
};

void expectRefusal(const ReadResult<ScheduleFileReading>& result, ScheduleErrorCode code)
{
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, scheduleErrorDomain);
    EXPECT_EQ(result.error().code, int(code));
    // Worded here, in both languages.
    EXPECT_EQ(result.error().description, makeScheduleError(code).description);
    EXPECT_EQ(result.error().chineseDescription, makeScheduleError(code).chineseDescription);
}

TEST_F(LimitedReadingTest, TheChildReadsWhatThisProcessReads)
{
    ASSERT_TRUE(test::writeTimetablePdf(path("timetable.pdf")));
    for (const ScheduleReadMode mode : {ScheduleReadMode::TextLayerWhereUsable, ScheduleReadMode::RecogniseEveryPage,
                                        ScheduleReadMode::RecogniseTextLayerPages}) {
        SCOPED_TRACE(int(mode));
        const ReadResult<ScheduleFileReading> here = readScheduleFile(path("timetable.pdf"), mode);
        const ReadResult<ScheduleFileReading> there = readInChild(path("timetable.pdf"), mode);
        ASSERT_TRUE(here.ok());
        ASSERT_TRUE(there.ok()) << there.error().description.toStdString();
        EXPECT_FALSE(there.value().items.empty());
        EXPECT_EQ(Json(there.value().items), Json(here.value().items));
        EXPECT_EQ(there.value().textLayerPages, here.value().textLayerPages);
        EXPECT_EQ(there.value().textLayerPages,
                  mode == ScheduleReadMode::RecogniseEveryPage ? QList<int>() : QList<int>{0});
    }

    // Refusals and failures come back as they are.
    QList<QList<test::PlacedText>> pages;
    for (int page = 1; page <= 21; ++page)
        pages.append({{QStringLiteral("Week %1 MAT137 Lecture Monday 10:00 Room BA1130").arg(page), {72, 100}, 16}});
    ASSERT_TRUE(test::writeTextPdf(path("21.pdf"), pages));
    expectRefusal(readInChild(path("21.pdf")), ScheduleErrorCode::PdfUnreadable);
    expectRefusal(readInChild(write(QStringLiteral("broken.png"), "not a picture")), ScheduleErrorCode::ImageUnreadable);
    const ReadResult<ScheduleFileReading> missing = readInChild(path("missing.png"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().domain, fileReadErrorDomain);
    EXPECT_EQ(missing.error().code, fileReadNoSuchFileCode);
    EXPECT_TRUE(missing.error().description.contains(QStringLiteral("missing.png")));
}

// The costly files of the PDF readers' own tests, read for the import: each
// refused as an unreadable PDF within seconds, and this process, which
// waits for the child, holds no more memory than before.
TEST_F(LimitedReadingTest, FilesThatSwellOrSpinTheLibraryAreRefusedWithThisProcessUnchanged)
{
    const QString files[] = {
        write(QStringLiteral("chain.pdf"), test::crossReferenceBombPdf(596LL * 1000 * 1000, 2)),
        write(QStringLiteral("bomb.pdf"), test::crossReferenceBombPdf(1000LL * 1000 * 1000, 1)),
        write(QStringLiteral("deep.pdf"), test::deepPageTreePdf(1025)),
        write(QStringLiteral("packed.pdf"), test::manyPackedObjectsPdf(2'000'001)),
        write(QStringLiteral("updates.pdf"), test::updateChainPdf(200'000)),
    };
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QElapsedTimer clock;
        clock.start();
        expectRefusal(readInChild(file), ScheduleErrorCode::PdfUnreadable);
        EXPECT_LT(clock.elapsed(), 20000);
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 20 * 1024) << "kilobytes more at the peak";
}

// A read stopped by a limit says it took too long (the processor or real
// time) or held too much (the output), not that the file is unreadable: the
// files are sound. Those stopped for time are a dense scanned page as a PDF
// and as a picture, either of which takes seconds of processor time to
// recognise.
TEST_F(LimitedReadingTest, AReadStoppedByALimitTookTooLongOrHeldTooMuch)
{
    const QImage dense = test::denseTimetableScan(0);
    ASSERT_TRUE(test::writeScannedPdf(path("scan.pdf"), {dense}));
    ASSERT_TRUE(dense.save(path("scan.png")));
    ASSERT_TRUE(test::writeTimetablePdf(path("timetable.pdf")));
    ASSERT_TRUE(test::writeBlackPng(path("timetable.png"), QSize(160, 120)));
    ChildLimits noTime = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    noTime.wallClock = 0ms;
    ChildLimits noProcessor = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    noProcessor.processorSeconds = 1;
    ChildLimits noOutput = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    noOutput.mostOutputBytes = 10;
    const struct {
        const char* name;
        ChildLimits limits;
        const char* pdf;
        const char* picture;
        ScheduleErrorCode code;
    } cases[] = {
        {"real time", noTime, "scan.pdf", "scan.png", ScheduleErrorCode::ReadTookTooLong},
        {"processor time", noProcessor, "scan.pdf", "scan.png", ScheduleErrorCode::ReadTookTooLong},
        {"output", noOutput, "timetable.pdf", "timetable.png", ScheduleErrorCode::ReadTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(readInChild(path(c.pdf), ScheduleReadMode::TextLayerWhereUsable, c.limits), c.code);
        expectRefusal(readInChild(path(c.picture), ScheduleReadMode::TextLayerWhereUsable, c.limits), c.code);
    }
    // What a child could print that is no result.
    for (const QByteArray& output :
         {QByteArray(), QByteArray("[]"), QByteArray(R"({"items": [1], "text_layer_pages": []})"),
          QByteArray(R"({"items": []})"), QByteArray(R"({"items": [], "text_layer_pages": [-1]})"),
          QByteArray(R"({"error": 2})"), QByteArray(R"({"items": [{"text": "MA)")}) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_FALSE(scheduleReadFromOutput(output));
    }
}

// Each reader's limits for the largest document it accepts, of dense
// scanned pages: a dense page takes about 10 seconds of processor time on a
// busy 8-core machine reading four at once, 15 with room for a busier one,
// so a machine half as fast needs 30. Beyond the opening share every page
// has that much, and no page more than two minutes, so a page that never
// ends is still stopped soon; and the clock lets a machine of two such
// cores read the largest document twice over (the reading child recognises
// a page per core). The whole processor time of course material used to be
// 20 minutes for 60 pages: under 20 seconds a page.
TEST(LimitedReaderLimitsTest, EveryPageOfTheLargestDocumentHasRoomOnAMachineHalfAsFast)
{
    constexpr int densePageSeconds = 15;
    constexpr int halfAsFast = 2;
    constexpr int cores = 2;
    const struct {
        LimitedReader reader;
        int mostPages;
    } cases[] = {
        {LimitedReader::IntelligenceText, intelligenceTextMostPages},
        {LimitedReader::LocationText, scheduleFileMostPdfPages},
        {LimitedReader::ScheduleTextLayerItems, scheduleFileMostPdfPages},
        {LimitedReader::ScheduleRecognisedItems, scheduleFileMostPdfPages},
        {LimitedReader::ScheduleTextLayerPagesRecognised, scheduleFileMostPdfPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(limitedReaderName(c.reader).toStdString());
        const ChildLimits limits = limitedReaderLimits(c.reader);
        const int eachPage = (limits.processorSeconds - limits.openingProcessorSeconds) / c.mostPages;
        EXPECT_GE(eachPage, densePageSeconds * halfAsFast);
        EXPECT_LE(eachPage, 120);
        const auto readOnTwoCores = std::chrono::seconds(c.mostPages * densePageSeconds * halfAsFast / cores);
        EXPECT_GE(limits.wallClock, 2 * readOnTwoCores);
    }
}

// The processor time of this process's children waited for so far.
double childrenProcessorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Once open, a document may spend its own pages' part of the processor
// time, not the whole kept for the largest document. With a second a page,
// a dense scanned page (several seconds of recognition) as a PDF and as a
// picture is stopped within its part, long before the whole (the opening
// share and twenty pages' seconds) and before it is read, and the read
// took too long: a page that never ends costs no more.
TEST_F(LimitedReadingTest, APageIsStoppedWithinItsPartOfTheProcessorTimeAndTookTooLong)
{
    const QImage dense = test::denseTimetableScan(0);
    ASSERT_TRUE(test::writeScannedPdf(path("scan.pdf"), {dense}));
    ASSERT_TRUE(dense.save(path("scan.png")));
    ChildLimits aSecondAPage = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    aSecondAPage.processorSeconds = aSecondAPage.openingProcessorSeconds + scheduleFileMostPdfPages;
    for (const char* file : {"scan.pdf", "scan.png"}) {
        SCOPED_TRACE(file);
        const double before = childrenProcessorSeconds();
        expectRefusal(readInChild(path(file), ScheduleReadMode::TextLayerWhereUsable, aSecondAPage),
                      ScheduleErrorCode::ReadTookTooLong);
        // Starting, opening the file and the page's second take about two
        // here; a machine half as fast has room.
        EXPECT_LT(childrenProcessorSeconds() - before, 8.0);
    }
}

// The address space a reading child was held to before pages were
// recognised at once: one reader, drawing and recognising a page at a time.
constexpr std::uint64_t singleReaderBound = std::uint64_t(1536) << 20;

// A scan of a few hundred kilobytes whose page, once its picture is drawn,
// saves its graphics state a hundred million times: drawing it would take
// gigabytes. The reading child's limit grew with the cores to make room for
// pages recognised at once, so on eight cores this file held 2.5 GB for a
// quarter of a minute before it was refused. No reader's limit exceeds the
// single reader's bound on any machine, and the child that refuses the
// read as too large stays within it (the kernel's account of the largest
// child this process has waited for).
TEST_F(LimitedReadingTest, APageThatTakesGigabytesToDrawIsRefusedWithinTheSingleReadersBound)
{
    for (const LimitedReader reader :
         {LimitedReader::IntelligenceText, LimitedReader::LocationText, LimitedReader::ScheduleTextLayerItems,
          LimitedReader::ScheduleRecognisedItems, LimitedReader::ScheduleTextLayerPagesRecognised}) {
        SCOPED_TRACE(limitedReaderName(reader).toStdString());
        EXPECT_LE(limitedReaderLimits(reader).addressSpaceBytes, singleReaderBound);
    }
    if (limitedReaderLimits(LimitedReader::ScheduleTextLayerItems).addressSpaceBytes == 0)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";

    const QByteArray bomb = test::scanWithContentBombPdf(test::denseTimetableScan(0), 200'000'000);
    EXPECT_LT(bomb.size(), 1'000'000);
    expectRefusal(readInChild(write(QStringLiteral("bomb.pdf"), bomb)), ScheduleErrorCode::ReadTooLarge);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LE(std::uint64_t(children.ru_maxrss) * 1024, singleReaderBound)
        << children.ru_maxrss / 1024 << " MB resident at the peak";
}

// A picture of more pixels than the recogniser takes in the child's memory
// (8000 x 8000, a few hundred kilobytes of PNG) is refused as a picture at
// once, where it used to run the child out of memory half a minute later.
TEST_F(LimitedReadingTest, APictureTooLargeToRecogniseIsRefusedAsAPicture)
{
    ASSERT_TRUE(test::writeBlackPng(path("large.png"), QSize(8000, 8000)));
    expectRefusal(readInChild(path("large.png")), ScheduleErrorCode::ImageUnreadable);
}

} // namespace
} // namespace fw
