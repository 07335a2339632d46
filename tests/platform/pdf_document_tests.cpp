// The PDF reader over QtPdf: opening, locked documents, the text layer with
// character positions in bottom-left page coordinates, and renderings.
#include "platform/pdf_document.h"
#include "platform/pdf_page_tree.h"
#include "platform/pdf_cross_reference_chain.h"
#include "support/document_fixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fw {
namespace {

using test::PlacedText;

class PdfDocumentTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PdfDocumentTest, ReadsPageTextInEnglishAndChinese)
{
    ASSERT_TRUE(test::writeTextPdf(path("a.pdf"), {{{"Timetable 课程表", {72, 100}}}, {{"Second page", {72, 400}}}}));
    PdfDocument document;
    ASSERT_EQ(document.open(path("a.pdf")), PdfDocument::OpenResult::Opened);
    EXPECT_FALSE(document.isLocked());
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_EQ(document.pageSize(0), QSizeF(test::pdfPageWidth, test::pdfPageHeight));
    ASSERT_TRUE(document.pageText(0));
    EXPECT_TRUE(document.pageText(0)->contains("Timetable"));
    EXPECT_TRUE(document.pageText(0)->contains(QStringLiteral("课程表")));
    EXPECT_TRUE(document.pageText(1)->contains("Second page"));
    EXPECT_FALSE(document.pageText(2));
    EXPECT_FALSE(document.pageText(-1));
}

TEST_F(PdfDocumentTest, TextRunBoundsAreMeasuredFromTheBottomLeftCorner)
{
    // One word with its baseline 100 points below the top edge, one 100
    // points above the bottom edge.
    ASSERT_TRUE(test::writeTextPdf(path("a.pdf"), {{{"Upper", {100, 100}, 20}, {"Lower", {300, 742}, 20}}}));
    PdfDocument document;
    ASSERT_EQ(document.open(path("a.pdf")), PdfDocument::OpenResult::Opened);
    const QString text = *document.pageText(0);
    const auto upper = document.textRun(0, int(text.indexOf("Upper")), 5);
    const auto lower = document.textRun(0, int(text.indexOf("Lower")), 5);
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    EXPECT_EQ(upper->text, "Upper");
    EXPECT_EQ(lower->text, "Lower");
    // The glyphs stand on their baseline: bottom edge near 842 - 100.
    EXPECT_NEAR(upper->bounds.left(), 100, 3);
    EXPECT_NEAR(upper->bounds.top(), 742, 6);
    EXPECT_GT(upper->bounds.bottom(), 750);
    EXPECT_LT(upper->bounds.bottom(), 742 + 20);
    EXPECT_NEAR(lower->bounds.left(), 300, 3);
    EXPECT_NEAR(lower->bounds.top(), 100, 6);
    EXPECT_FALSE(document.textRun(0, int(text.size()) + 5, 3));
    EXPECT_FALSE(document.textRun(0, 0, 0));
}

TEST_F(PdfDocumentTest, LockedDocumentHasNoReadablePages)
{
    if (!test::hasQpdf())
        GTEST_SKIP() << "qpdf is not installed; scripts/install-deps.sh installs it";
    ASSERT_TRUE(test::writeTextPdf(path("plain.pdf"), {{{"Secret timetable", {72, 100}}}}));
    ASSERT_TRUE(test::lockPdf(path("plain.pdf"), path("locked.pdf")));
    PdfDocument document;
    EXPECT_EQ(document.open(path("locked.pdf")), PdfDocument::OpenResult::Locked);
    EXPECT_TRUE(document.isLocked());
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_FALSE(document.pageText(0));
    EXPECT_TRUE(document.renderFitted(0, QSize(100, 100)).isNull());
}

TEST_F(PdfDocumentTest, FilesThatAreNotPdfsAreUnreadable)
{
    QFile text(path("notes.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words, not a PDF\n");
    text.close();
    PdfDocument document;
    EXPECT_EQ(document.open(path("notes.pdf")), PdfDocument::OpenResult::Unreadable);
    EXPECT_EQ(document.open(path("missing.pdf")), PdfDocument::OpenResult::Unreadable);
    EXPECT_EQ(document.pageCount(), 0);
    // Empty bytes and special files: QtPdf alone would take these for a
    // document without pages (or wait on the FIFO for good).
    EXPECT_EQ(document.open(QByteArray()), PdfDocument::OpenResult::Unreadable);
    EXPECT_EQ(document.open(QStringLiteral("/dev/null")), PdfDocument::OpenResult::Unreadable);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    EXPECT_EQ(document.open(path("pipe.pdf")), PdfDocument::OpenResult::Unreadable);
    EXPECT_EQ(document.pageCount(), 0);
}

// The PDF library spins for good on a page tree that leads back into itself
// when the tree counts its pages, and finds no pages when it does not; both
// are damaged files, as is a tree that lists one page under two nodes,
// whether the tree is written as plain objects or packed into a compressed
// object stream. Sound trees written the same ways still open.
TEST_F(PdfDocumentTest, APageTreeThatLoopsIsUnreadable)
{
    const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    const struct {
        const char* name;
        QList<QByteArray> objects;
        int pages;
    } sound[] = {
        {"one page", {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page}, 1},
        {"a page under a middle node",
         {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>"},
         1},
        {"no pages", {catalog, "<< /Type /Pages /Kids [] /Count 0 >>"}, 0},
    };
    for (const test::PdfObjectWriter& writer : test::pdfObjectWriters()) {
        SCOPED_TRACE(writer.name);
        for (const test::RawPdfTree& loop : test::loopingPageTrees()) {
            SCOPED_TRACE(loop.name);
            ASSERT_TRUE(writer.write(path("loop.pdf"), loop.objects));
            PdfDocument document;
            EXPECT_EQ(document.open(path("loop.pdf")), PdfDocument::OpenResult::Unreadable);
            EXPECT_EQ(document.pageCount(), 0);
        }
        for (const auto& tree : sound) {
            SCOPED_TRACE(tree.name);
            ASSERT_TRUE(writer.write(path("sound.pdf"), tree.objects));
            PdfDocument document;
            EXPECT_EQ(document.open(path("sound.pdf")), PdfDocument::OpenResult::Opened);
            EXPECT_EQ(document.pageCount(), tree.pages);
        }
    }
}

// The check sees the page tree as a reader that follows the
// cross-reference and undoes every filter sees it: loops hidden in coded
// object streams, behind indirect kids arrays or behind decoys that a
// search of the bytes would take are found, and a megabyte of objects that
// never end is read in one pass. Sound trees written those ways still open.
TEST_F(PdfDocumentTest, LoopsTheFileHidesFromASearchOfItsBytesAreFound)
{
    for (const test::NamedPdf& file : test::hostilePageTreePdfs()) {
        SCOPED_TRACE(file.name.toStdString());
        EXPECT_EQ(checkPdfPageTree(file.bytes), PdfPageTree::Broken);
    }
    for (const auto coding : {test::PackedCoding::Flate, test::PackedCoding::AsciiHex,
                              test::PackedCoding::AsciiHexThenFlate, test::PackedCoding::FlatePredictor1,
                              test::PackedCoding::FlatePredictor12}) {
        for (const bool indirectKids : {false, true}) {
            SCOPED_TRACE(int(coding) * 2 + indirectKids);
            const QByteArray bytes = test::packedTextPdf(coding, indirectKids);
            EXPECT_EQ(checkPdfPageTree(bytes), PdfPageTree::Sound);
            PdfDocument document;
            ASSERT_EQ(document.open(bytes), PdfDocument::OpenResult::Opened);
            ASSERT_EQ(document.pageCount(), 1);
            EXPECT_EQ(document.pageText(0).value_or(QString()).trimmed(),
                      QStringLiteral("Week 3 reading: chapters and problem sets"));
        }
    }
}

// Object streams are measured before any object is read from them: one
// that inflates to more than any document holds (128 MB) is refused, a
// large one that does not is read.
TEST_F(PdfDocumentTest, AnObjectStreamInflatingBeyondAnyDocumentIsRefused)
{
    EXPECT_EQ(checkPdfPageTree(test::inflatingPackedPdf(160LL * 1024 * 1024)), PdfPageTree::Broken);
    EXPECT_EQ(checkPdfPageTree(test::inflatingPackedPdf(16LL * 1024 * 1024)), PdfPageTree::Sound);
}

// The library descends 1,024 levels of nodes with kids and never finishes
// opening a page below them; it merges each update into the ones before,
// in time that grows with the square of their number; qpdf inflates a
// cross-reference stream whole before it looks at it. One level more, one
// update more than a document is opened with, more objects than a document
// holds, or a cross-reference stream that inflates beyond any table is
// unreadable before either library sees it; the most of each still reads.
TEST_F(PdfDocumentTest, FilesThatSwellOrSpinTheLibrariesAreUnreadable)
{
    const QString line = QString::fromLatin1(test::soundPageLine);
    const QByteArray deepest = test::deepPageTreePdf(1024);
    const QByteArray mostUpdated = test::updateChainPdf(kMostCrossReferenceSections);
    for (const QByteArray& sound : {deepest, mostUpdated}) {
        PdfDocument document;
        ASSERT_EQ(document.open(sound), PdfDocument::OpenResult::Opened);
        ASSERT_EQ(document.pageCount(), 1);
        EXPECT_EQ(document.pageText(0).value_or(QString()).trimmed(), line);
    }
    EXPECT_TRUE(crossReferenceChainWithinBounds(mostUpdated));

    const QByteArray tooDeep = test::deepPageTreePdf(1025);
    EXPECT_EQ(checkPdfPageTree(tooDeep), PdfPageTree::Broken);
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"1,025 levels", tooDeep},
        {"one update more", test::updateChainPdf(kMostCrossReferenceSections + 1)},
        {"two Flates in a chain", test::crossReferenceBombPdf(596LL * 1000 * 1000, 2)},
        {"a cross-reference bomb", test::crossReferenceBombPdf(256LL * 1000 * 1000, 1)},
        {"packed objects past the most", test::manyPackedObjectsPdf(int(kMostPdfObjects) + 1)},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        QElapsedTimer clock;
        clock.start();
        PdfDocument document;
        EXPECT_EQ(document.open(file.bytes), PdfDocument::OpenResult::Unreadable);
        EXPECT_LT(clock.elapsed(), 20000);
    }
}

// Files whose cross-references one library or the other reads at a cost
// far beyond their size, which the walk cannot bound and so refuses:
// numbers each library reads its own way (a real /XRefStm or /Prev, which
// the PDF library truncates and follows, qpdf refuses), predictor rows
// allocated before a byte is decoded (of 500,000,000 columns or colours,
// or parameters the walk cannot read), lengths that send both libraries
// looking for "endstream" (by reference, past the file's end, shorter than
// the data), and sections the walk used not to see as the libraries do:
// offsets counted from a header after other bytes, a "startxref" inside a
// word ahead of the real one, data on the keyword's own line, a table of
// 19-byte entries that only qpdf reads, a linearized file's first section
// and its hint stream. And files whose sections make the walk pass over a
// run again and again, from each of 9,999 updates or from each
// "startxref", or whose trailer or first object holds a run of a million
// values (test::rereadRunPdf): the walk refuses each once it has read a
// few times the file, or counted out more than such objects cost the
// libraries. So it does when the values are held by an object the
// sections point to: the page, the encryption dictionary, a trailer that
// only a library rebuilding the lost table finds, or such an object packed
// in an object stream, listed or not; or shared among many pages; or when
// they are references.
TEST_F(PdfDocumentTest, CrossReferencesTheWalkCannotBoundAreRefused)
{
    // Past what the walk lets all cross-reference streams decode to (20 MB).
    constexpr qint64 beyondAnyTable = 64LL * 1024 * 1024;
    const auto predicted = [](const QByteArray& parameters) {
        test::PackedPdf pdf = test::packedTextPdfParts();
        pdf.crossReferenceColumns = 7;
        return test::packedPdf(pdf).replace("/DecodeParms << /Predictor 12 /Columns 7 >>", parameters);
    };
    const auto bomb = [](test::CrossReferenceBomb bomb) {
        bomb.decodedBytes = bomb.decodedBytes > 0 ? bomb.decodedBytes : beyondAnyTable;
        return test::crossReferenceBombPdf(bomb);
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"a hybrid file's /XRefStm as a real", test::hybridPdf({beyondAnyTable, ".0"})},
        {"a cross-reference stream's /Prev as a real", test::realPreviousPdf(beyondAnyTable)},
        {"rows of 500,000,000 columns", predicted("/DecodeParms << /Predictor 12 /Columns 500000000 >>")},
        {"rows of 500,000,000 colours", predicted("/DecodeParms << /Predictor 12 /Columns 7 /Colors 500000000 >>")},
        {"TIFF rows of 16-bit samples", predicted("/DecodeParms << /Predictor 2 /Columns 700000 /BitsPerComponent 16 >>")},
        {"/Columns as a real", predicted("/DecodeParms << /Predictor 12 /Columns 7.0 >>")},
        {"parameters by reference", predicted("/DecodeParms 9 0 R")},
        {"/Length by reference", bomb({0, "7 0 R"})},
        {"/Length past the file's end", bomb({0, "999999999"})},
        {"/Length 100", bomb({0, "100"})},
        {"offsets from a header after other bytes", bomb({0, {}, "Content-Type: application/pdf\r\n\r\n"})},
        {"a startxref inside a word after the real one", bomb({0, {}, {}, "%xstartxref 99999999\n"})},
        {"data on the keyword's line", bomb({0, {}, {}, {}, true})},
        {"a hybrid file of 19-byte entries", test::hybridPdf({beyondAnyTable, {}, true})},
        {"a linearized file's first section", test::linearizedBombPdf(test::LinearizedBomb::FirstPageSection, beyondAnyTable)},
        {"a linearized file's hint stream", test::linearizedBombPdf(test::LinearizedBomb::HintStream, beyondAnyTable)},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(crossReferenceChainWithinBounds(file.bytes));
    }

    for (const auto& file : test::everyRereadRun) {
        // Each of its objects is within the bound of one; counted below.
        if (file.shape == test::RereadRun::ManyPagesNumbers)
            continue;
        SCOPED_TRACE(file.name);
        const QByteArray bytes = test::rereadRunPdf(file.shape, 1'000'000);
        EXPECT_FALSE(crossReferenceChainWithinBounds(bytes));
        PdfDocument document;
        EXPECT_EQ(document.open(bytes), PdfDocument::OpenResult::Unreadable);
    }
    // Objects each within what one may cost are refused past the most
    // tokens the walk reads (4,000,000): here 5,000,000 numbers on 300
    // pages.
    EXPECT_FALSE(crossReferenceChainWithinBounds(test::rereadRunPdf(test::RereadRun::ManyPagesNumbers, 10'000'000)));
    // The page tree's check counts out the objects packed where qpdf
    // decodes them (decrypted, in an encrypted file), before it reads the
    // tree.
    EXPECT_EQ(checkPdfPageTree(test::rereadRunPdf(test::RereadRun::PackedPageNumbers, 1'000'000)), PdfPageTree::Broken);
}

// The sound page with `links` links to a course site laid over it, as a
// writer of handouts adds them: one annotation object each, all named by
// the page's /Annots.
QByteArray linkedPagePdf(int links)
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    objects.append(test::textPageObjects(2, 4));
    QByteArray annotations;
    for (int link = 0; link < links; ++link) {
        const int number = int(objects.size()) + 1;
        annotations += ' ' + QByteArray::number(number) + " 0 R";
        const QByteArray y = QByteArray::number(40 + link % 700);
        objects.append("<< /Type /Annot /Subtype /Link /Rect [72 " + y + " 300 " + y + "] /Border [0 0 0] /A << /S /URI "
                       "/URI (https://courses.example.edu/week/" + QByteArray::number(link) + ") >> >>");
    }
    objects[2].chop(2);
    objects[2] += "/Annots [" + annotations + " ] >>";
    return test::rawPdf(objects);
}

// Sound files written the ways the refused ones imitate still open and
// read: a hybrid file, a cross-reference stream predicted over its 7
// columns, one whose /Length is a reference or too short (both libraries
// then find "endstream"), a document after bytes before its header, one
// that qpdf linearized, hint stream and all, and 9,999 updates followed by
// a megabyte of a picture's data, which no section's reading crosses. And
// files whose objects are counted out before the libraries build them: a
// page of 3,000 links (its /Annots and the links themselves), a page, a
// trailer found by scanning a file whose table is lost, a packed page or a
// font packed where no table lists it holding a thousand values, a page
// holding references to objects no table lists, and a file encrypted
// without a user password.
TEST_F(PdfDocumentTest, SoundFilesWrittenThoseWaysStillRead)
{
    const auto packed = [](qint64 columns, test::PackedPdf::Length length) {
        test::PackedPdf pdf = test::packedTextPdfParts();
        pdf.crossReferenceColumns = columns;
        pdf.crossReferenceLength = length;
        return test::packedPdf(pdf);
    };
    QList<std::pair<const char*, QByteArray>> sound{
        {"a hybrid file", test::hybridPdf({})},
        {"rows of 7 columns", packed(7, test::PackedPdf::Length::Exact)},
        {"/Length by reference", packed(0, test::PackedPdf::Length::Indirect)},
        {"a short /Length", packed(7, test::PackedPdf::Length::Half)},
        {"bytes before the header",
         "Content-Type: application/pdf\r\n\r\n" + test::packedTextPdf(test::PackedCoding::Flate, false)},
        {"9,999 updates, then a picture", test::updateChainPdf({kMostCrossReferenceSections, "\n", false, 1'000'000})},
        {"a page of 3,000 links", linkedPagePdf(3000)},
        {"a thousand values in the page", test::rereadRunPdf(test::RereadRun::PageNumbers, 2000)},
        {"a table lost", test::rereadRunPdf(test::RereadRun::RebuiltTrailerNumbers, 2000)},
        {"a thousand values in a packed page", test::rereadRunPdf(test::RereadRun::PackedPageNumbers, 2000)},
        {"a font packed where no table lists it",
         test::rereadRunPdf(test::RereadRun::RebuiltPackedFontNumbers, 2000)},
        {"references in the page to objects no table lists",
         test::rereadRunPdf(test::RereadRun::PageReferences, 2000)},
    };
    if (test::hasQpdf()) {
        QFile plain(path("plain.pdf"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(test::packedTextPdf(test::PackedCoding::Flate, false));
        plain.close();
        ASSERT_TRUE(test::linearizePdf(path("plain.pdf"), path("linearized.pdf")));
        QFile linearized(path("linearized.pdf"));
        ASSERT_TRUE(linearized.open(QIODevice::ReadOnly));
        sound.append({"linearized by qpdf", linearized.readAll()});
        ASSERT_TRUE(sound.back().second.contains("/Linearized"));
        ASSERT_TRUE(test::lockPdf(path("plain.pdf"), path("encrypted.pdf"), QString()));
        QFile encrypted(path("encrypted.pdf"));
        ASSERT_TRUE(encrypted.open(QIODevice::ReadOnly));
        sound.append({"encrypted without a user password", encrypted.readAll()});
        ASSERT_TRUE(sound.back().second.contains("/Encrypt"));
    }
    for (const auto& [name, bytes] : sound) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(crossReferenceChainWithinBounds(bytes));
        PdfDocument document;
        ASSERT_EQ(document.open(bytes), PdfDocument::OpenResult::Opened);
        ASSERT_EQ(document.pageCount(), 1);
        EXPECT_EQ(document.pageText(0).value_or(QString()).trimmed(), QString::fromLatin1(test::soundPageLine));
    }
}

// One object is bounded by what the libraries take to build it, value by
// value, rather than by its tokens: a reference "n g R" is one value to
// them, dearer than a number but far from three. A tagged document's page
// index holds one for every marked span of every page; some writers put
// each page's part in an object of its own, [r r ...]. Such an object of
// 99,863 references is read, and an array of 131,070 numbers as it always
// was; one more of either is refused.
TEST_F(PdfDocumentTest, OneObjectIsBoundedByWhatItsValuesCostTheLibraries)
{
    // The sound page, tagged, its part of the index holding `values`.
    const auto indexed = [](const QByteArray& values) {
        QList<QByteArray> objects{"<</Type/Catalog/Pages 2 0 R/StructTreeRoot 6 0 R/MarkInfo<</Marked true>>>>",
                                  "<</Type/Pages/Kids[3 0 R]/Count 1>>"};
        objects.append(test::textPageObjects(2, 4));
        objects.append("<</Type/StructTreeRoot/ParentTree 7 0 R/K[9 0 R]>>");
        objects.append("<</Nums[0 8 0 R]>>");
        objects.append('[' + values + ']');
        objects.append("<</Type/StructElem/S/Document/P 6 0 R/Pg 3 0 R>>");
        return test::rawPdf(objects);
    };
    const auto references = [](int count) {
        QByteArray values;
        for (int each = 0; each < count; ++each)
            values += QByteArray::number(10 + each) + " 0 R ";
        return values;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } objects[] = {
        {"99,863 references", indexed(references(99'863)), true},
        {"99,864 references", indexed(references(99'864)), false},
        {"131,070 numbers", indexed(QByteArray("0 ").repeated(131'070)), true},
        {"131,071 numbers", indexed(QByteArray("0 ").repeated(131'071)), false},
    };
    for (const auto& object : objects) {
        SCOPED_TRACE(object.name);
        EXPECT_EQ(crossReferenceChainWithinBounds(object.bytes), object.read);
        PdfDocument document;
        if (!object.read) {
            EXPECT_EQ(document.open(object.bytes), PdfDocument::OpenResult::Unreadable);
            continue;
        }
        ASSERT_EQ(document.open(object.bytes), PdfDocument::OpenResult::Opened);
        EXPECT_EQ(document.pageText(0).value_or(QString()).trimmed(), QString::fromLatin1(test::soundPageLine));
    }
}

// The highest resident memory of this process so far, in kilobytes.
long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// qpdf allocates a predictor's two rows before it decodes a byte: an object
// stream claiming rows of 500,000,000 columns is refused before any is
// allocated, this process's memory as it was. (Sound object streams
// predicted over 16 columns read: see above.)
TEST_F(PdfDocumentTest, AnObjectStreamWithRowsPastTheBoundIsRefusedUnread)
{
    test::PackedPdf wideRows = test::packedTextPdfParts();
    wideRows.coding = test::PackedCoding::FlatePredictor12;
    wideRows.objectStreamColumns = 500'000'000;
    const QByteArray bytes = test::packedPdf(wideRows);
    const long before = peakResidentKilobytes();
    EXPECT_EQ(checkPdfPageTree(bytes), PdfPageTree::Broken);
    EXPECT_LT(peakResidentKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

// qpdf resolves a stream's /Length as it reads the stream, and inflates
// whole the object stream a length is packed in: an object stream whose
// length lies in another that inflates to 256 MB is refused before either
// is read.
TEST_F(PdfDocumentTest, AnObjectStreamWhoseLengthIsPackedElsewhereIsRefusedUnread)
{
    const QByteArray bytes = test::lengthPackedElsewherePdf(256LL * 1024 * 1024);
    const long before = peakResidentKilobytes();
    EXPECT_EQ(checkPdfPageTree(bytes), PdfPageTree::Broken);
    EXPECT_LT(peakResidentKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

TEST_F(PdfDocumentTest, OpensFromBytesHeldInMemory)
{
    ASSERT_TRUE(test::writePdf(path("a.pdf"), 2, [](QPainter&, int) {}));
    QFile file(path("a.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PdfDocument document;
    ASSERT_EQ(document.open(file.readAll()), PdfDocument::OpenResult::Opened);
    EXPECT_EQ(document.pageCount(), 2);
}

TEST_F(PdfDocumentTest, RenderingFitsThePageOnWhiteKeepingItsProportions)
{
    ASSERT_TRUE(test::writePdf(path("a.pdf"), 1, [](QPainter& painter, int) {
        // A red square in the top-left quarter of the page.
        painter.fillRect(QRectF(0, 0, test::pdfPageWidth / 2.0, test::pdfPageHeight / 2.0), Qt::red);
    }));
    PdfDocument document;
    ASSERT_EQ(document.open(path("a.pdf")), PdfDocument::OpenResult::Opened);
    const QImage image = document.renderFitted(0, QSize(2200, 3000));
    // A4 is narrower than 2200 x 3000: the height limits.
    EXPECT_EQ(image.height(), 3000);
    EXPECT_EQ(image.width(), 2120);
    EXPECT_EQ(QColor(image.pixel(image.width() / 4, image.height() / 4)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(image.width() * 3 / 4, image.height() * 3 / 4)), QColor(Qt::white));
    EXPECT_TRUE(document.renderFitted(1, QSize(100, 100)).isNull());
}

} // namespace
} // namespace fw
