// "--intelligence-text" and "--location-text" end to end, run in their own
// process: exact output shapes, the page limits, locked and unreadable
// files, and silence on failure.
#include "support/child_usage.h"
#include "support/document_fixtures.h"
#include "support/tagged_document.h"
#include "support/test_paths.h"

#include "core/json_document.h"
#include "schedule/limited_reading.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace fw {
namespace {

using test::PlacedText;

struct ModeRun {
    int exitStatus = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// The guard only ends a run that never would: no run comes near it.
constexpr int kRunGuardMs = 240000;

ModeRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kRunGuardMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return ModeRun{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

ModeRun runModes(const QStringList& arguments)
{
    return runProgram(QStringLiteral(FW_PDF_TEXT_MODE_RUNNER), arguments);
}

void expectSilentFailure(const ModeRun& run)
{
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.standardOutput.isEmpty()) << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
}

// Over 31 characters: read from the text layer.
QList<PlacedText> longPage(int number)
{
    return {{QStringLiteral("Week %1 reading: chapters and problem sets").arg(number), {40, 100}, 14}};
}

class PdfTextModesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PdfTextModesTest, IntelligenceTextPrintsOneCompactArrayOfPages)
{
    // Page 1 has a text layer; page 2 is a picture of text.
    ASSERT_TRUE(test::writePdf(path("course.pdf"), 2, [](QPainter& painter, int page) {
        if (page == 0) {
            test::drawTexts(painter, {{QStringLiteral("Syllabus: grading is 40% exams, 课程 60% labs"), {40, 100}, 14}});
        } else {
            const QImage scan = test::textPicture(QSize(1190, 1684), {{"Midterm Examination", {100, 300}, 50}});
            painter.drawImage(QRectF(0, 0, test::pdfPageWidth, test::pdfPageHeight), scan);
        }
    }));
    const ModeRun run = runModes({QStringLiteral("--intelligence-text"), path("course.pdf")});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    ASSERT_TRUE(run.standardOutput.endsWith("]\n"));
    // Line feeds inside texts are escaped: the only raw one ends the output.
    EXPECT_EQ(run.standardOutput.indexOf('\n'), run.standardOutput.size() - 1);

    const Json pages = Json::parse(run.standardOutput.toStdString());
    // Compact: exactly the writer's output without indentation or spaces.
    EXPECT_EQ(run.standardOutput, QByteArray::fromStdString(pages.dump()) + '\n');
    ASSERT_TRUE(pages.is_array());
    ASSERT_EQ(pages.size(), 2u);
    for (const Json& page : pages) {
        EXPECT_EQ(page.size(), 3u) << page.dump();
        EXPECT_TRUE(page["page"].is_number_integer());
        EXPECT_TRUE(page["text"].is_string());
    }
    EXPECT_EQ(pages[0]["page"], 1);
    EXPECT_EQ(pages[0]["method"], "pdf_text");
    EXPECT_TRUE(stringValue(pages[0], "text").contains(QStringLiteral("grading is 40% exams, 课程 60% labs")));
    EXPECT_EQ(pages[1]["page"], 2);
    EXPECT_EQ(pages[1]["method"], "local_ocr");
    EXPECT_TRUE(stringValue(pages[1], "text").contains("Examination")) << pages[1].dump();
}

TEST_F(PdfTextModesTest, IntelligenceTextReadsSixtyPagesAndRefusesSixtyOne)
{
    const auto pages = [](int count) {
        QList<QList<PlacedText>> list;
        for (int i = 1; i <= count; ++i)
            list.append(longPage(i));
        return list;
    };
    ASSERT_TRUE(test::writeTextPdf(path("60.pdf"), pages(60)));
    ASSERT_TRUE(test::writeTextPdf(path("61.pdf"), pages(61)));

    const ModeRun sixty = runModes({QStringLiteral("--intelligence-text"), path("60.pdf")});
    ASSERT_EQ(sixty.exitStatus, 0);
    const Json read = Json::parse(sixty.standardOutput.toStdString());
    ASSERT_EQ(read.size(), 60u);
    EXPECT_EQ(read[59]["page"], 60);
    EXPECT_TRUE(stringValue(read[59], "text").contains("Week 60 reading"));

    expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), path("61.pdf")}));
}

TEST_F(PdfTextModesTest, IntelligenceTextFailsSilentlyOnUnreadableAndLockedFiles)
{
    QFile notes(path("notes.pdf"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a PDF at all\n");
    notes.close();
    expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), path("notes.pdf")}));
    expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), path("missing.pdf")}));

    if (!test::hasQpdf())
        GTEST_SKIP() << "qpdf is not installed; scripts/install-deps.sh installs it";
    ASSERT_TRUE(test::writeTextPdf(path("plain.pdf"), {longPage(1)}));
    ASSERT_TRUE(test::lockPdf(path("plain.pdf"), path("locked.pdf")));
    expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), path("locked.pdf")}));
}

TEST_F(PdfTextModesTest, IntelligenceTextOfADocumentWithoutPagesIsAnEmptyArray)
{
    ASSERT_TRUE(test::writeEmptyPdf(path("empty.pdf")));
    const ModeRun run = runModes({QStringLiteral("--intelligence-text"), path("empty.pdf")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "[]\n");
    EXPECT_TRUE(run.standardError.isEmpty());
}

TEST_F(PdfTextModesTest, AnOptionWithoutItsPathDoesNotRun)
{
    EXPECT_EQ(runModes({QStringLiteral("--intelligence-text")}).exitStatus, 99);
    EXPECT_EQ(runModes({QStringLiteral("--location-text")}).exitStatus, 99);
    // The intelligence reader is tested first.
    ASSERT_TRUE(test::writeEmptyPdf(path("empty.pdf")));
    const ModeRun both = runModes({QStringLiteral("--location-text"), path("missing.png"), QStringLiteral("--intelligence-text"),
                               path("empty.pdf")});
    EXPECT_EQ(both.exitStatus, 0);
    EXPECT_EQ(both.standardOutput, "[]\n");
}

TEST_F(PdfTextModesTest, LocationTextPrintsVisualLines)
{
    // Two words on one baseline drawn right one first, and a row below.
    ASSERT_TRUE(test::writeTextPdf(path("timetable.pdf"), {{{"Tuesday", {300, 100}, 16},
                                                            {"Monday", {72, 100}, 16},
                                                            {"MAT137 LEC0101 BA1130", {72, 200}, 16}}}));
    const ModeRun run = runModes({QStringLiteral("--location-text"), path("timetable.pdf")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "Monday Tuesday\nMAT137 LEC0101 BA1130\n");
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
}

TEST_F(PdfTextModesTest, LocationTextFailsSilentlyOnRefusedFiles)
{
    QList<QList<PlacedText>> pages;
    for (int i = 1; i <= 21; ++i)
        pages.append(longPage(i));
    ASSERT_TRUE(test::writeTextPdf(path("21.pdf"), pages));
    expectSilentFailure(runModes({QStringLiteral("--location-text"), path("21.pdf")}));
    expectSilentFailure(runModes({QStringLiteral("--location-text"), path("missing.png")}));
    QFile picture(path("broken.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("not a picture");
    picture.close();
    expectSilentFailure(runModes({QStringLiteral("--location-text"), path("broken.png")}));
}

// A page tree that leads back into itself is a damaged file, not an empty
// one: the library counted no pages in it (or, when the tree gives a page
// count, never finished opening it), so the engine read it as blank. So it
// is when the tree lies in a compressed object stream.
TEST_F(PdfTextModesTest, BothReadersRefuseAPageTreeThatLoops)
{
    const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    for (const test::PdfObjectWriter& writer : test::pdfObjectWriters()) {
        SCOPED_TRACE(writer.name);
        for (const test::RawPdfTree& loop : test::loopingPageTrees()) {
            SCOPED_TRACE(loop.name);
            ASSERT_TRUE(writer.write(path("loop.pdf"), loop.objects));
            expectSilentFailure(runModes({QStringLiteral("--location-text"), path("loop.pdf")}));
            expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), path("loop.pdf")}));
        }
        // A sound tree written the same way still reads, as does an empty one.
        ASSERT_TRUE(writer.write(path("sound.pdf"), {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page}));
        const ModeRun sound = runModes({QStringLiteral("--location-text"), path("sound.pdf")});
        EXPECT_EQ(sound.exitStatus, 0);
        EXPECT_EQ(sound.standardOutput, "\n");
        ASSERT_TRUE(writer.write(path("empty.pdf"), {catalog, "<< /Type /Pages /Kids [] /Count 0 >>"}));
        const ModeRun empty = runModes({QStringLiteral("--location-text"), path("empty.pdf")});
        EXPECT_EQ(empty.exitStatus, 0);
        EXPECT_EQ(empty.standardOutput, "\n");
    }
}

// Loops that only a reader following the cross-reference and undoing every
// filter sees (packed in streams coded each way, kids as an indirect array,
// decoys a search of the bytes would take) and a megabyte of objects that
// never end: each file ends both readers with status 1 and no output. Sound
// documents packed the same ways still read.
TEST_F(PdfTextModesTest, BothReadersRefuseLoopsHiddenFromASearchOfTheBytes)
{
    // All runs at once, each under the guard: a reader that spins is ended
    // by the guard and fails the case, without holding up the others.
    struct Run {
        std::string name;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Run> refused;
    const QList<test::NamedPdf>& files = test::hostilePageTreePdfs();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = path(QStringLiteral("hostile-%1.pdf").arg(i));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(files[i].bytes), files[i].bytes.size());
        out.close();
        for (const QString& mode : {QStringLiteral("--location-text"), QStringLiteral("--intelligence-text")}) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral(FW_PDF_TEXT_MODE_RUNNER), {mode, file});
            refused.push_back({files[i].name.toStdString() + ' ' + mode.toStdString(), std::move(process)});
        }
    }
    QElapsedTimer guard;
    guard.start();
    for (Run& run : refused) {
        SCOPED_TRACE(run.name);
        const bool ended = run.process->waitForFinished(int(std::max<qint64>(1, kRunGuardMs - guard.elapsed())));
        if (!ended) {
            run.process->kill();
            run.process->waitForFinished();
            ADD_FAILURE() << "still running when the guard ended it";
            continue;
        }
        ASSERT_EQ(run.process->exitStatus(), QProcess::NormalExit);
        expectSilentFailure({run.process->exitCode(), run.process->readAllStandardOutput(),
                             run.process->readAllStandardError()});
    }

    const QByteArray line = "Week 3 reading: chapters and problem sets";
    for (const auto coding : {test::PackedCoding::AsciiHex, test::PackedCoding::AsciiHexThenFlate,
                              test::PackedCoding::FlatePredictor12}) {
        for (const bool indirectKids : {false, true}) {
            SCOPED_TRACE(int(coding) * 2 + indirectKids);
            const QByteArray bytes = test::packedTextPdf(coding, indirectKids);
            QFile out(path("sound.pdf"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(bytes), bytes.size());
            out.close();
            const ModeRun lines = runModes({QStringLiteral("--location-text"), path("sound.pdf")});
            EXPECT_EQ(lines.exitStatus, 0);
            EXPECT_EQ(lines.standardOutput, line + '\n');
            const ModeRun pages = runModes({QStringLiteral("--intelligence-text"), path("sound.pdf")});
            ASSERT_EQ(pages.exitStatus, 0);
            const Json read = Json::parse(pages.standardOutput.toStdString());
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0]["method"], "pdf_text");
            EXPECT_EQ(stringValue(read[0], "text").trimmed(), QString::fromLatin1(line));
        }
    }
}

// Files that cost a reader far more than their size: a cross-reference
// stream that inflates to 596 MB through two Flate filters in a kilobyte,
// one that inflates to a gigabyte in a megabyte, a page under one level more
// than the PDF library descends, two million objects packed in one stream,
// and a page followed by 200,000 updates. Each ends both readers with status
// 1 and nothing printed within seconds, one after another so that no two
// children swell at once. One level less, and a few updates, still read.
TEST_F(PdfTextModesTest, BothReadersEndFilesThatCostFarMoreThanTheirSizeWithinSeconds)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"two Flates in a chain", test::crossReferenceBombPdf(596LL * 1000 * 1000, 2)},
        {"a cross-reference bomb", test::crossReferenceBombPdf(1000LL * 1000 * 1000, 1)},
        {"1,025 levels", test::deepPageTreePdf(1025)},
        {"2,000,001 packed objects", test::manyPackedObjectsPdf(2'000'001)},
        {"200,000 updates", test::updateChainPdf(200'000)},
    };
    EXPECT_LT(files[0].bytes.size(), 1500);
    EXPECT_LT(files[1].bytes.size(), 1100 * 1000);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QFile out(path("costly.pdf"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(file.bytes), file.bytes.size());
        out.close();
        for (const QString& mode : {QStringLiteral("--location-text"), QStringLiteral("--intelligence-text")}) {
            SCOPED_TRACE(mode.toStdString());
            QElapsedTimer clock;
            clock.start();
            expectSilentFailure(runModes({mode, path("costly.pdf")}));
            // Measured at under two seconds each; a busy machine may take
            // several times that.
            EXPECT_LT(clock.elapsed(), 20000);
        }
    }

    const QByteArray line = QByteArray(test::soundPageLine) + '\n';
    for (const QByteArray& sound : {test::deepPageTreePdf(1024), test::updateChainPdf(50)}) {
        QFile out(path("sound.pdf"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(sound), sound.size());
        out.close();
        const ModeRun lines = runModes({QStringLiteral("--location-text"), path("sound.pdf")});
        EXPECT_EQ(lines.exitStatus, 0);
        EXPECT_EQ(lines.standardOutput, line);
    }
}

// The reading child as the program holds it (within the address space it
// is given, ended by a guard only if it never finishes) reading `bytes`
// from `path`, and what that cost it as the kernel counts the child's
// processor time and memory: a busy machine inflates neither the way it
// does the time on a clock.
test::ChildUsage readInLimitedChild(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return {};
    }
    out.close();
    return test::runAndMeasure(QStringLiteral(FW_PDF_TEXT_MODE_RUNNER),
                               {limitedReaderOption, limitedReaderName(LimitedReader::LocationText), path},
                               limitedReaderLimits(LimitedReader::LocationText).addressSpaceBytes,
                               std::chrono::seconds(kRunGuardMs / 1000));
}

// A refusal: status 1 and nothing printed, within `mostSeconds` of the
// child's processor time and 300 MB, figures kept in the test's report.
void expectRefusedCheaply(const test::ChildUsage& child, const std::string& name, double mostSeconds)
{
    ::testing::Test::RecordProperty(name + " processor ms", int(child.processorSeconds * 1000));
    ::testing::Test::RecordProperty(name + " peak kB", int(child.peakResidentKilobytes));
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitStatus, 1);
    EXPECT_TRUE(child.output.isEmpty());
    EXPECT_LT(child.processorSeconds, mostSeconds);
    EXPECT_LT(child.peakResidentKilobytes, 300 * 1024);
}

// The sound page's line, read through both processes as the engine reads it.
void expectTheSoundLine(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();
    const ModeRun lines = runModes({QStringLiteral("--location-text"), path});
    EXPECT_EQ(lines.exitStatus, 0);
    EXPECT_EQ(lines.standardOutput, QByteArray(test::soundPageLine) + '\n');
}

// Five files of 659 bytes to a megabyte that the readers' libraries still
// reached: a hybrid file whose /XRefStm is a real (the PDF library
// truncates it and inflates the gigabyte stream there), cross-reference
// rows of 500,000,000 columns (qpdf allocates two of them before decoding
// a byte), and a cross-reference stream inflating to a gigabyte whose
// /Length is a reference, past the file's end, or 100 (both libraries then
// look for "endstream" and inflate all of it). Each cost the reader child
// 17 to 20 processor seconds and up to a gigabyte before its refusal; it
// now refuses each with a small part of that, as the kernel counts the
// child's processor time and memory (a busy machine inflates neither the
// way it does the time on a clock). Their sound twins still read.
TEST_F(PdfTextModesTest, TheReaderChildRefusesSmallCostlyFilesCheaply)
{
    constexpr qint64 gigabyte = 1000LL * 1000 * 1000;
    test::PackedPdf wideRows = test::packedTextPdfParts();
    wideRows.crossReferenceColumns = 500'000'000;
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"/XRefStm as a real", test::hybridPdf({gigabyte, ".0"})},
        {"rows of 500,000,000 columns", test::packedPdf(wideRows)},
        {"/Length by reference", test::crossReferenceBombPdf({gigabyte, "7 0 R"})},
        {"/Length past the file's end", test::crossReferenceBombPdf({gigabyte, "999999999"})},
        {"/Length 100", test::crossReferenceBombPdf({gigabyte, "100"})},
    };
    EXPECT_LT(files[1].bytes.size(), 1000);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Measured at under half a second (start-up included); they cost 5
        // to 9 before.
        expectRefusedCheaply(readInLimitedChild(path("costly.pdf"), file.bytes), file.name, 2.0);
    }

    test::PackedPdf predicted = test::packedTextPdfParts();
    predicted.crossReferenceColumns = 7;
    test::PackedPdf byReference = test::packedTextPdfParts();
    byReference.crossReferenceLength = test::PackedPdf::Length::Indirect;
    test::PackedPdf shortLength = test::packedTextPdfParts();
    shortLength.crossReferenceLength = test::PackedPdf::Length::Half;
    for (const QByteArray& sound : {test::hybridPdf({}), test::packedPdf(predicted), test::packedPdf(byReference),
                                    test::packedPdf(shortLength)}) {
        expectTheSoundLine(path("sound.pdf"), sound);
    }
}

// Files of 38 MB, within what a timetable may weigh, that made the walk of
// the cross-references pass over a run of them again and again, or build
// an object of millions of values (test::rereadRunPdf): lines of 9,999
// updates that never end, or their cross-reference streams, before a run
// each one's reading crossed to the end; every "startxref" of the last 4 KB
// naming a byte of a run of white space or of comments; the trailer or the
// first object holding 19,000,000 numbers, or 7,600,000 keys. The child
// spent its whole 20 s of opening on each and up to 2.6 GB; the walk now
// charges every byte it passes over and counts an object out before it is
// built, and refuses each in about a second. So are the same numbers held
// by the objects the sections point to, which the libraries built as they
// opened the file, in 50 to 80 s of the child's processor time and 2.6 GB:
// the page, the encryption dictionary, a trailer found by scanning a file
// whose table is lost, the page or the encryption dictionary packed in an
// object stream (files of 38 KB), the page's font packed in a stream no
// table lists, or 300 pages sharing the numbers, each within the bound of
// one object. Their sound twins still read: 9,999 updates, the same
// followed by 38 MB of a picture's data, those files holding a thousand
// values, and a file qpdf linearized.
TEST_F(PdfTextModesTest, TheReaderChildRefusesFilesThatMakeTheWalkRereadThemCheaply)
{
    constexpr qint64 run = 38'000'000;
    for (const auto& file : test::everyRereadRun) {
        SCOPED_TRACE(file.name);
        const QByteArray bytes = test::rereadRunPdf(file.shape, run);
        // Under the most a timetable may weigh, so that the reader reads it.
        ASSERT_LT(bytes.size(), 40'000'000);
        // Measured at under a second each (start-up included).
        expectRefusedCheaply(readInLimitedChild(path("costly.pdf"), bytes), file.name, 4.0);
    }

    const QList<QByteArray> sound{test::updateChainPdf(10'000), test::updateChainPdf({10'000, "\n", false, run}),
                                  test::rereadRunPdf(test::RereadRun::PageNumbers, 2000),
                                  test::rereadRunPdf(test::RereadRun::RebuiltTrailerNumbers, 2000),
                                  test::rereadRunPdf(test::RereadRun::PackedPageNumbers, 2000),
                                  test::rereadRunPdf(test::RereadRun::RebuiltPackedFontNumbers, 2000)};
    for (const QByteArray& bytes : sound)
        expectTheSoundLine(path("sound.pdf"), bytes);
    if (test::hasQpdf()) {
        QFile plain(path("plain.pdf"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(test::updateChainPdf(1));
        plain.close();
        ASSERT_TRUE(test::linearizePdf(path("plain.pdf"), path("linearized.pdf")));
        QFile linearized(path("linearized.pdf"));
        ASSERT_TRUE(linearized.open(QIODevice::ReadOnly));
        const QByteArray bytes = linearized.readAll();
        ASSERT_TRUE(bytes.contains("/Linearized"));
        expectTheSoundLine(path("sound.pdf"), bytes);
    }
}

// The words of each page of `document`, read from `file` by the mode as the
// engine runs it, every word as drawn; what the read cost the mode and its
// reading child kept in the test's report under `name`.
void expectEveryWordRead(const QString& file, const test::TaggedDocument& document, const std::string& name)
{
    const test::ChildUsage run = test::runAndMeasure(QStringLiteral(FW_PDF_TEXT_MODE_RUNNER),
                                                     {QStringLiteral("--intelligence-text"), file}, 0,
                                                     std::chrono::seconds(kRunGuardMs / 1000));
    ::testing::Test::RecordProperty(name + " processor ms", int(run.processorSeconds * 1000));
    ::testing::Test::RecordProperty(name + " peak kB", int(run.peakResidentKilobytes));
    EXPECT_TRUE(run.exited);
    ASSERT_EQ(run.exitStatus, 0);
    const Json pages = Json::parse(run.output.toStdString());
    ASSERT_EQ(pages.size(), std::size_t(document.pages));
    for (int page = 0; page < document.pages; ++page) {
        EXPECT_EQ(pages[page]["page"], page + 1);
        EXPECT_EQ(pages[page]["method"], "pdf_text");
        const QString text = stringValue(pages[page], "text");
        EXPECT_EQ(text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                  test::taggedPageWords(document, page))
            << "page " << page + 1;
    }
    // Measured at 0.8 s and 90 MB, start-up included; 1.6 s and 185 MB with
    // the objects packed in one stream, which both libraries build whole.
    EXPECT_LT(run.processorSeconds, 6.0);
    EXPECT_LT(run.peakResidentKilobytes, 300 * 1024);
}

// Writers that tag every run of text (a table, mixed formatting) make
// hundreds of marked spans a page, and the structure's page index, one
// object, names the element of each: 43,800 in 60 pages of 730 spans,
// 45,000 in 30 pages of 1,500. Both are course material within its 60
// pages, yet the bound on one object refused each as unreadable in under
// half a second of the reading child, and so it did with their objects
// packed in an object stream; the mode now reads every word of every page,
// within a small part of the child's limits.
TEST_F(PdfTextModesTest, IntelligenceTextReadsTaggedDocumentsOfHundredsOfSpansAPage)
{
    for (const bool packed : {false, true}) {
        for (const test::TaggedDocument& document : {test::TaggedDocument{60, 730, 10, packed},
                                                     test::TaggedDocument{30, 1500, 15, packed}}) {
            const std::string name = std::to_string(document.pages) + " pages of "
                + std::to_string(document.spansPerPage) + " spans" + (packed ? ", packed" : "");
            SCOPED_TRACE(name);
            QFile out(path("tagged.pdf"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            const QByteArray bytes = test::taggedPdf(document);
            ASSERT_EQ(out.write(bytes), bytes.size());
            out.close();
            expectEveryWordRead(path("tagged.pdf"), document, name);
        }
    }
}

// Course material is read under the same bound as a timetable: a scan whose
// page takes gigabytes to draw fails the engine's reader as any file it
// cannot read, and neither the mode nor the reading child it waited for
// ever held more than a single reader's 1.5 GiB (the kernel's account of
// the mode's process, which takes in its child's). On eight cores the
// child held 2.5 GB for it before.
TEST_F(PdfTextModesTest, CourseMaterialWhosePageTakesGigabytesToDrawFailsWithinTheSingleReadersBound)
{
    if (limitedReaderLimits(LimitedReader::IntelligenceText).addressSpaceBytes == 0)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
    const QByteArray bomb = test::scanWithContentBombPdf(test::denseTimetableScan(0), 200'000'000);
    QFile out(path("bomb.pdf"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bomb), bomb.size());
    out.close();
    const test::ChildUsage run = test::runAndMeasure(QStringLiteral(FW_PDF_TEXT_MODE_RUNNER),
                                                     {QStringLiteral("--intelligence-text"), path("bomb.pdf")}, 0,
                                                     std::chrono::seconds(kRunGuardMs / 1000));
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.output.isEmpty());
    EXPECT_LE(run.peakResidentKilobytes, 1536L * 1024) << "kilobytes resident at the peak";
}

// Special files are refused at once (a FIFO used to block both readers for
// good), and a file that is not a PDF is no document without pages.
TEST_F(PdfTextModesTest, BothReadersRefuseSpecialFilesAndWhatIsNotTheirFormat)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.pdf")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), path("random.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    QFile empty(path("empty-file.pdf"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path("picture.png")));
    ASSERT_TRUE(QFile::copy(path("picture.png"), path("picture-named.pdf")));

    for (const QString& input : {QStringLiteral("/dev/null"), path("pipe.pdf"), path("zero.pdf"), path("folder.pdf"),
                                 path("empty-file.pdf"), path("picture-named.pdf")}) {
        SCOPED_TRACE(input.toStdString());
        expectSilentFailure(runModes({QStringLiteral("--intelligence-text"), input}));
    }
    for (const QString& input : {QStringLiteral("/dev/null"), path("pipe.pdf"), path("pipe.png"), path("zero.pdf"),
                                 path("random.png"), path("folder.pdf"), path("empty-file.pdf")}) {
        SCOPED_TRACE(input.toStdString());
        expectSilentFailure(runModes({QStringLiteral("--location-text"), input}));
    }
}

TEST_F(PdfTextModesTest, LocationTextOfABlankPictureIsAnEmptyLine)
{
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(path("blank.png")));
    const ModeRun run = runModes({QStringLiteral("--location-text"), path("blank.png")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "\n");
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
}

// The engine runs the main program itself: its entry must reach both
// readers before any application object or window exists.
TEST_F(PdfTextModesTest, TheMainProgramServesBothReaders)
{
    ASSERT_TRUE(test::writeTextPdf(path("timetable.pdf"), {{{"Friday", {300, 100}, 16},
                                                            {"Thursday", {72, 100}, 16},
                                                            {"CSC108 TUT0203 BA2185", {72, 200}, 16}}}));
    const ModeRun lines = runProgram(test::programPath(), {QStringLiteral("--location-text"), path("timetable.pdf")});
    EXPECT_EQ(lines.exitStatus, 0);
    EXPECT_EQ(lines.standardOutput, "Thursday Friday\nCSC108 TUT0203 BA2185\n");
    EXPECT_TRUE(lines.standardError.isEmpty()) << lines.standardError.toStdString();

    const ModeRun pages =
        runProgram(test::programPath(), {QStringLiteral("--intelligence-text"), path("timetable.pdf")});
    EXPECT_EQ(pages.exitStatus, 0);
    const Json read = Json::parse(pages.standardOutput.toStdString());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["method"], "pdf_text");

    expectSilentFailure(runProgram(test::programPath(), {QStringLiteral("--intelligence-text"), path("missing.pdf")}));
}

// A file named in another encoding (or in no encoding at all) is read under
// its own bytes by both readers of the main program.
TEST_F(PdfTextModesTest, TheMainProgramReadsFilesWhoseNamesAreNotUtf8)
{
    ASSERT_TRUE(test::writeTextPdf(path("timetable.pdf"), {{{"Friday", {300, 100}, 16},
                                                            {"Thursday", {72, 100}, 16},
                                                            {"CSC108 TUT0203 BA2185", {72, 200}, 16}}}));
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::rename((folder + "/timetable.pdf").constData(), (folder + "/\xff\xfe.pdf").constData()), 0);
    // QProcess hands its arguments over as UTF-8; the shell passes the
    // name's bytes as they are.
    const auto runRaw = [&](const QString& option) {
        return runProgram(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" \"$2/$(printf '\\377\\376').pdf\""),
                           test::programPath(), option, dir.path()});
    };
    const ModeRun lines = runRaw(QStringLiteral("--location-text"));
    EXPECT_EQ(lines.exitStatus, 0) << lines.standardError.toStdString();
    EXPECT_EQ(lines.standardOutput, "Thursday Friday\nCSC108 TUT0203 BA2185\n");

    const ModeRun pages = runRaw(QStringLiteral("--intelligence-text"));
    ASSERT_EQ(pages.exitStatus, 0) << pages.standardError.toStdString();
    const Json read = Json::parse(pages.standardOutput.toStdString());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(stringValue(read[0], "text").contains("CSC108 TUT0203")) << read.dump();
}

} // namespace
} // namespace fw
