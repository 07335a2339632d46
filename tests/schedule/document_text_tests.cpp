// Page texts for the engine's course material reader: the text layer when
// it holds at least 31 characters, recognition of the rendering otherwise.
#include "schedule/document_text.h"
#include "schedule/text_layer_items.h"
#include "platform/pdf_document.h"
#include "platform/text_recognition.h"
#include "schedule/page_rendering.h"
#include "support/course_pages.h"
#include "support/document_fixtures.h"
#include "support/scanned_material.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

namespace fw {
namespace {

using test::PlacedText;

TEST(UsableTextLayerTest, CountsUserPerceivedCharactersBetweenTrimmedEnds)
{
    const QString thirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ课程表A");
    const QString accented = QStringLiteral("e\u0301");  // one character, two code units
    const QString emoji = QStringLiteral("\U0001F4DA");  // one character, a surrogate pair
    struct Case {
        QString text;
        bool usable;
    } cases[] = {
        {thirty, false},
        {thirty + "B", true},
        {"  \n\t" + thirty + " \r\n ", false},
        {" " + thirty + "\n" + "B", true},
        {QString(29, 'A') + accented, false},
        {QString(30, 'A') + accented, true},
        {QString(30, 'A') + emoji, true},
        {QString(29, 'A') + emoji, false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasUsableTextLayer(c.text, documentTextMinimumLayerCharacters), c.usable) << c.text.toStdString();
}

class DocumentTextTest : public ::testing::Test {
protected:
    // One recogniser for the whole binary: its models take a while to load.
    static void SetUpTestSuite() { shared = new TextRecognizer(documentTextRecognitionOptions()); }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // The text the engine gets for the only page of a PDF.
    QString readText(const QString& pdf)
    {
        PdfDocument document;
        if (document.open(pdf) != PdfDocument::OpenResult::Opened)
            return QStringLiteral("(not opened)");
        const auto page = readDocumentText(0, document, recognizer);
        return page ? stringValue(page.value(), "text") : page.error().description;
    }

    // A page as it comes is read as fully as the same print drawn black on
    // white, and never less fully than the recogniser reads it unprepared.
    void expectReadAsClean(const test::CoursePage& page)
    {
        SCOPED_TRACE(page.name);
        const QStringList lines = test::coursePageLines(page);
        ASSERT_TRUE(test::writePicturePdf(path("clean.pdf"), test::cleanCoursePage(page), page.points));
        ASSERT_TRUE(test::writePicturePdf(path("drawn.pdf"), test::drawnCoursePage(page), page.points));
        const QString clean = readText(path("clean.pdf"));
        const QString read = readText(path("drawn.pdf"));

        PdfDocument document;
        ASSERT_EQ(document.open(path("drawn.pdf")), PdfDocument::OpenResult::Opened);
        const RenderedPage rendered = renderPage(document, 0, documentTextRenderSize);
        const auto unprepared = recognizer.recognize(rendered.image, rendered.dotsPerInch);
        ASSERT_TRUE(unprepared.ok());
        QStringList unpreparedLines;
        for (const RecognizedLine& line : unprepared.value())
            unpreparedLines.append(line.text);

        const int found = test::wordsFound(lines, read);
        EXPECT_GE(found, test::wordsFound(lines, clean)) << "read: " << read.toStdString()
                                                         << "\ndrawn clean: " << clean.toStdString();
        EXPECT_GE(found, test::wordsFound(lines, unpreparedLines.join(QLatin1Char('\n'))))
            << "read: " << read.toStdString() << "\nunprepared: " << unpreparedLines.join(' ').toStdString();
        // However the clean page reads, all but a few words come back.
        EXPECT_GE(found, test::wordCount(lines) * 9 / 10) << read.toStdString();
    }

    QTemporaryDir dir;
    TextRecognizer& recognizer = *shared;

private:
    static inline TextRecognizer* shared = nullptr;
};

TEST_F(DocumentTextTest, ThirtyCharactersAreRecognisedAndThirtyOneAreRead)
{
    // One line each, spaces included: 30 characters, then 31.
    const QString thirty = QStringLiteral("Lab report due Friday at noon.");
    ASSERT_EQ(thirty.size(), 30);
    ASSERT_TRUE(test::writeTextPdf(path("a.pdf"), {{{thirty, {40, 200}, 28}}, {{thirty + "!", {40, 200}, 28}}}));
    PdfDocument document;
    ASSERT_EQ(document.open(path("a.pdf")), PdfDocument::OpenResult::Opened);
    ASSERT_EQ(document.pageText(0)->trimmed(), thirty);

    const auto recognised = readDocumentText(0, document, recognizer);
    ASSERT_TRUE(recognised.ok()) << recognised.error().description.toStdString();
    EXPECT_EQ(recognised.value()["page"], 1);
    EXPECT_EQ(recognised.value()["method"], "local_ocr");
    EXPECT_TRUE(stringValue(recognised.value(), "text").contains("report")) << recognised.value().dump();

    const auto read = readDocumentText(1, document, recognizer);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), (Json{{"page", 2}, {"text", document.pageText(1)->toStdString()}, {"method", "pdf_text"}}));
}

TEST_F(DocumentTextTest, ImageOnlyPageIsRecognisedInEnglishAndChinese)
{
    const QImage scan = test::textPicture(
        QSize(1190, 1684), {{"Assignment Deadline", {120, 300}, 40}, {QStringLiteral("课程要求"), {120, 600}, 28}});
    ASSERT_TRUE(test::writeImagePdf(path("scan.pdf"), scan));
    PdfDocument document;
    ASSERT_EQ(document.open(path("scan.pdf")), PdfDocument::OpenResult::Opened);
    const auto page = readDocumentText(0, document, recognizer);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.value()["method"], "local_ocr");
    const QString text = stringValue(page.value(), "text");
    EXPECT_TRUE(text.contains("Deadline")) << text.toStdString();
    EXPECT_TRUE(QString(text).remove(' ').contains(QStringLiteral("课程"))) << page.value().dump();
    // One line of text per recognised line.
    EXPECT_TRUE(text.contains('\n'));
    EXPECT_EQ(page.value().size(), 3u);
}

// A light photocopy or a pencilled handout: grey print on off-white paper,
// every tone of it lighter than a timetable's tints. Its faint lines come
// back with the dark one, whether the page is as drawn or as a scanner
// gives it, with grain and JPEG blocks in the paper as light as the print.
TEST_F(DocumentTextTest, FaintPrintOfAScanIsRead)
{
    QImage drawn(1190, 1684, QImage::Format_RGB32);
    drawn.fill(QColor(0xF5, 0xF2, 0xEB));
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QPoint(120, 300), QStringLiteral("Course Outline"));
        painter.setPen(QColor(0xB4, 0xB4, 0xB4));
        painter.drawText(QPoint(120, 500), QStringLiteral("Midterm on March 12"));
        painter.setPen(QColor(0xA8, 0xB0, 0xBC));
        painter.drawText(QPoint(120, 700), QStringLiteral("Quizzes every Friday"));
    }
    const struct {
        const char* name;
        QImage page;
    } scans[] = {
        {"as drawn", drawn},
        {"scanned", test::withScannerGrain(drawn, test::ScannerGrain{}, 3)},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        ASSERT_TRUE(test::writeImagePdf(path("faint.pdf"), scan.page));
        PdfDocument document;
        ASSERT_EQ(document.open(path("faint.pdf")), PdfDocument::OpenResult::Opened);
        const auto page = readDocumentText(0, document, recognizer);
        ASSERT_TRUE(page.ok()) << page.error().description.toStdString();
        const QString text = stringValue(page.value(), "text");
        for (const char* word : {"Outline", "Midterm", "March", "Quizzes", "Friday"})
            EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " missing from: " << text.toStdString();
    }
}

// A typed listing through an office scanner: soft print on uneven paper
// with sensor grain, fibre and dust, shadowed at the binding, stored as
// JPEG. Read as drawn, the grain came back as words of its own and the
// listing as noise.
TEST_F(DocumentTextTest, AScannersPageIsReadAsItsPrint)
{
    ASSERT_TRUE(test::writeScannedPdf(path("listing.pdf"), {test::scannedListingPage(0)}));
    PdfDocument document;
    ASSERT_EQ(document.open(path("listing.pdf")), PdfDocument::OpenResult::Opened);
    const auto page = readDocumentText(0, document, recognizer);
    ASSERT_TRUE(page.ok()) << page.error().description.toStdString();
    EXPECT_EQ(page.value()["method"], "local_ocr");
    const QString text = stringValue(page.value(), "text");
    EXPECT_GE(test::shareOfWordsRead(test::courseListingLines(0), text), 0.85) << text.toStdString();
    for (const char* line : {"Winter Term Section Listing", "Tuesday 9:00-9:50 Room SS 1053",
                             "Problem sets are due on Friday at noon"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " missing from: " << text.toStdString();
}

// Pages as students' PDFs bring them without a text layer: white titles
// on a slide's theme colour, a heading on a band hardly higher than its
// print, a grey table's white header row, a page photographed in dim light,
// a grey photocopy, small Chinese print beside a tinted box, highlighted
// lines, grey captions, notes and footnotes beside black print, blue and red
// print, a table ruled in light grey. Each is read as fully as the same print drawn black on white, and
// never less fully than the recogniser reads the page drawn as it came.
TEST_F(DocumentTextTest, CourseMaterialIsReadOnAnyPaper)
{
    for (const test::CoursePage& page : test::coursePagesAsTheyCome())
        expectReadAsClean(page);
}

// Syllabus templates shade their headings on bands hardly higher than the
// print: the band's colour shows only in the margins above and below the
// heading, and the white print looks like the white page beside the band.
TEST_F(DocumentTextTest, HeadingsOnThinBandsAreRead)
{
    for (const test::CoursePage& page : test::thinBandHeadingPages())
        expectReadAsClean(page);
}

// Wherever the band lies against the tiles its paper is measured in, its
// heading is read: the band's top is moved down the page in steps of three
// pixels through one tile's height (about 25 pixels of this page as it is
// rendered for recognition), on the thinnest band the heading fits.
TEST_F(DocumentTextTest, ThinBandHeadingsAreReadWhereverTheBandLies)
{
    const struct {
        const char* name;
        QColor colour;
    } bands[] = {{"orange", QColor(0xED, 0x7D, 0x31)},
                 {"green", QColor(0x70, 0xAD, 0x47)},
                 {"light blue", QColor(0x5B, 0x9B, 0xD5)}};
    const int height = 44;
    for (int top = 333; top <= 354; top += 3) {
        // The clean page is the same whatever the band's colour.
        const test::CoursePage clean = test::bandHeadingPage("clean", Qt::white, height, top);
        ASSERT_TRUE(test::writePicturePdf(path("clean.pdf"), test::cleanCoursePage(clean), clean.points));
        const QStringList lines = test::coursePageLines(clean);
        const int cleanFound = test::wordsFound(lines, readText(path("clean.pdf")));
        for (const auto& band : bands) {
            const test::CoursePage page = test::bandHeadingPage(band.name, band.colour, height, top);
            ASSERT_TRUE(test::writePicturePdf(path("drawn.pdf"), test::drawnCoursePage(page), page.points));
            const QString read = readText(path("drawn.pdf"));
            EXPECT_GE(test::wordsFound(lines, read), cleanFound)
                << band.name << " band at " << top << ", read: " << read.toStdString();
        }
    }
}

// Wherever a grey table lies against the tiles its paper is measured in,
// its cells are read: the edges of its banded rows and of its left side
// fall through a tile's side (about 25 pixels of this page as it is
// rendered for recognition) as the table is moved down and across.
TEST_F(DocumentTextTest, GreyTableIsReadWhereverItLies)
{
    const test::CoursePage table = test::greyHeaderTablePage();
    const QStringList lines = test::coursePageLines(table);
    const struct {
        qreal across;
        qreal down;
    } offsets[] = {{0, 4}, {0, 8}, {0, 12}, {4, 0}, {8, 0}, {12, 0}, {6, 6}, {10, 14}};
    for (const auto& offset : offsets) {
        const test::CoursePage page = test::movedCoursePage(table, offset.across, offset.down);
        ASSERT_TRUE(test::writePicturePdf(path("clean.pdf"), test::cleanCoursePage(page), page.points));
        ASSERT_TRUE(test::writePicturePdf(path("drawn.pdf"), test::drawnCoursePage(page), page.points));
        const int cleanFound = test::wordsFound(lines, readText(path("clean.pdf")));
        const QString read = readText(path("drawn.pdf"));
        EXPECT_GE(test::wordsFound(lines, read), cleanFound)
            << "moved " << offset.across << " across, " << offset.down << " down, read: " << read.toStdString();
    }
}

// A page is laid out as a page: the lines of two columns side by side are
// read one column after the other, not across both as one line.
TEST_F(DocumentTextTest, ColumnsAreReadOneAfterTheOther)
{
    const test::CoursePage page = test::twoColumnPage();
    ASSERT_TRUE(test::writePicturePdf(path("columns.pdf"), test::drawnCoursePage(page), page.points));
    const QString text = readText(path("columns.pdf"));
    EXPECT_GE(test::shareOfWordsRead(test::coursePageLines(page), text), 0.95) << text.toStdString();
}

TEST_F(DocumentTextTest, MissingPageIsACorruptFileError)
{
    ASSERT_TRUE(test::writeTextPdf(path("a.pdf"), {{{"One page only", {60, 200}}}}));
    PdfDocument document;
    ASSERT_EQ(document.open(path("a.pdf")), PdfDocument::OpenResult::Opened);
    for (int index : {1, -1}) {
        const auto page = readDocumentText(index, document, recognizer);
        ASSERT_FALSE(page.ok());
        EXPECT_EQ(page.error().domain, fileReadErrorDomain);
        EXPECT_EQ(page.error().code, fileReadCorruptFileCode);
    }
}

} // namespace
} // namespace fw

