// A timetable read in a limited child of the program, as the window's import
// reads it: the same items or the same refusal as a read in this process;
// files that make the PDF library swell or spin refused within seconds with
// this process's memory as it was; a child ended by a limit taken for an
// unreadable file.
#include "schedule/limited_reading.h"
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
    ReadResult<JsonList> readInChild(const QString& file, ScheduleReadMode mode = ScheduleReadMode::TextLayerWhereUsable,
                                     const ChildLimits& limits = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems))
    {
        return readScheduleFileInChild(test::programPath(), file, mode, limits);
    }

    QTemporaryDir dir;
    UILanguagePreference language{nullptr};
};

void expectRefusal(const ReadResult<JsonList>& result, ScheduleErrorCode code)
{
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain, scheduleErrorDomain);
    EXPECT_EQ(result.error().code, int(code));
    // Worded here, in the language of the moment.
    EXPECT_EQ(result.error().description, makeScheduleError(code).description);
}

TEST_F(LimitedReadingTest, TheChildReadsWhatThisProcessReads)
{
    ASSERT_TRUE(test::writeTimetablePdf(path("timetable.pdf")));
    for (const ScheduleReadMode mode : {ScheduleReadMode::TextLayerWhereUsable, ScheduleReadMode::RecogniseEveryPage}) {
        SCOPED_TRACE(int(mode));
        const ReadResult<JsonList> here = parseScheduleFile(path("timetable.pdf"), mode);
        const ReadResult<JsonList> there = readInChild(path("timetable.pdf"), mode);
        ASSERT_TRUE(here.ok());
        ASSERT_TRUE(there.ok()) << there.error().description.toStdString();
        EXPECT_FALSE(there.value().empty());
        EXPECT_EQ(Json(there.value()), Json(here.value()));
    }

    // Refusals and failures come back as they are.
    QList<QList<test::PlacedText>> pages;
    for (int page = 1; page <= 21; ++page)
        pages.append({{QStringLiteral("Week %1 MAT137 Lecture Monday 10:00 Room BA1130").arg(page), {72, 100}, 16}});
    ASSERT_TRUE(test::writeTextPdf(path("21.pdf"), pages));
    expectRefusal(readInChild(path("21.pdf")), ScheduleErrorCode::PdfUnreadable);
    expectRefusal(readInChild(write(QStringLiteral("broken.png"), "not a picture")), ScheduleErrorCode::ImageUnreadable);
    const ReadResult<JsonList> missing = readInChild(path("missing.png"));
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

// A child ended by any limit has no result: the file could not be read
// within bounds, which the import says as it says an unreadable file.
TEST_F(LimitedReadingTest, AChildEndedByALimitIsAnUnreadableFile)
{
    ASSERT_TRUE(test::writeTimetablePdf(path("timetable.pdf")));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path("timetable.png")));
    ChildLimits noTime = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    noTime.wallClock = 0ms;
    ChildLimits noOutput = limitedReaderLimits(LimitedReader::ScheduleTextLayerItems);
    noOutput.mostOutputBytes = 10;
    for (const ChildLimits& limits : {noTime, noOutput}) {
        expectRefusal(readInChild(path("timetable.pdf"), ScheduleReadMode::TextLayerWhereUsable, limits),
                      ScheduleErrorCode::PdfUnreadable);
        expectRefusal(readInChild(path("timetable.png"), ScheduleReadMode::TextLayerWhereUsable, limits),
                      ScheduleErrorCode::ImageUnreadable);
    }
    // What a child could print that is no result.
    for (const QByteArray& output : {QByteArray(), QByteArray("[]"), QByteArray(R"({"items": [1]})"),
                                     QByteArray(R"({"error": 2})"), QByteArray(R"({"items": [{"text": "MA)")}) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_FALSE(scheduleReadFromOutput(output));
    }
}

} // namespace
} // namespace fw
