#pragma once

// PDFs and pictures made at test time for the document readers: text-layer
// pages written with QPdfWriter, pages that are only a picture, locked
// copies made with qpdf, and timetable grids with coloured blocks. Needs a
// QGuiApplication (fonts), so tests using it are GUI tests.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

namespace fw::test {

// A4 in points: fixtures draw with one unit per point, origin at the top
// left corner of the page as QPainter has it.
inline constexpr int pdfPageWidth = 595;
inline constexpr int pdfPageHeight = 842;

struct PlacedText {
    QString text;
    // Baseline start, in points (PDF) or pixels (pictures) from the top left.
    QPointF position;
    int pixelSize = 24;
};

// One page per element; draw() is called with the painter and the page index.
bool writePdf(const QString& path, int pageCount, const std::function<void(QPainter&, int)>& draw);
// Pages holding the given texts in their text layer.
bool writeTextPdf(const QString& path, const QList<QList<PlacedText>>& pages);
// One page that is nothing but the picture, scaled to the whole page: no text layer.
bool writeImagePdf(const QString& path, const QImage& picture, const QList<PlacedText>& textLayer = {});
// One page of `points` (a slide's 960 x 540, say) that is nothing but the
// picture: no text layer.
bool writePicturePdf(const QString& path, const QImage& picture, QSizeF points);
// A scanner's PDF: one picture filling each page, no text layer.
bool writeScannedPdf(const QString& path, const QList<QImage>& pages);
// A registrar's printed list of sections as a scanner sees it at 200 dots
// per inch on A4 (1654 x 2339 pixels, grey on off-white): `lines` rows of
// course code, section, days, times, room and title, some titles in
// Chinese. `page` varies the rows from page to page.
QImage denseTimetableScan(int page, int lines = 100);

// The font the fixtures draw text in, with Chinese glyphs.
QFont fixtureFont(int pixelSize);
// Black text on white, in that font.
QImage textPicture(QSize size, const QList<PlacedText>& texts);
void drawTexts(QPainter& painter, const QList<PlacedText>& texts);

struct TimetableBlock {
    QRect rect;
    QColor colour;
    QStringList lines;
};
// A weekly grid: the headers across the top and the coloured blocks with
// their lines of text in black.
QImage timetablePicture(QSize size, const QList<PlacedText>& headers, const QList<TimetableBlock>& blocks);
// A one-page timetable PDF with a text layer: weekday headers, a time axis
// and one coloured course block (MATH 221, Monday 10:00-11:00, BA 1130).
bool writeTimetablePdf(const QString& path);

// Whether qpdf is installed; lockPdf() needs it.
bool hasQpdf();
// An AES-256 encrypted copy that needs a user password to open (or, with
// an empty one, that opens without any, as files whose owner only limits
// printing or copying do).
bool lockPdf(const QString& source, const QString& destination,
             const QString& userPassword = QStringLiteral("user-secret"));
// A PDF with no pages at all.
bool writeEmptyPdf(const QString& path);
// A PDF of exactly these objects (numbered from 1, the first the catalog),
// with its cross-reference table: for page trees no writer would make.
QByteArray rawPdf(const QList<QByteArray>& objects);
bool writeRawPdf(const QString& path, const QList<QByteArray>& objects);

// How packedPdf codes its object stream: each filter a reader must undo to
// see the objects.
enum class PackedCoding { Flate, AsciiHex, AsciiHexThenFlate, FlatePredictor1, FlatePredictor12 };
struct PackedPdf {
    // Packed into one object stream, numbered from 1, the first the catalog.
    QList<QByteArray> packed;
    PackedCoding coding = PackedCoding::Flate;
    // Plain objects numbered after the packed ones (a stream cannot be packed).
    QList<QByteArray> plain;
    // Bytes after the objects that the cross-reference does not name.
    QByteArray unnamed;
    // Bytes after the end-of-file marker.
    QByteArray afterEnd;
    // How the cross-reference stream gives its /Length: the length of its
    // data, a reference to an object after it holding that length (both
    // libraries then look for "endstream"), or half the data's length.
    enum class Length { Exact, Indirect, Half };
    Length crossReferenceLength = Length::Exact;
    // Above zero: the cross-reference stream is Flate over PNG "Up" rows of
    // its 7-byte entries, its parameters claiming this many columns.
    qint64 crossReferenceColumns = 0;
    // Entries added to the cross-reference stream's dictionary as written.
    QByteArray crossReferenceEntries;
    // Above zero: the columns an object stream coded FlatePredictor12
    // claims in its parameters (its rows stay 16 bytes wide).
    qint64 objectStreamColumns = 0;
};
// The objects found through a cross-reference stream.
QByteArray packedPdf(const PackedPdf& pdf);
// The objects packed into one Flate-compressed object stream: no object of
// the file is plain text.
bool writeObjectStreamPdf(const QString& path, const QList<QByteArray>& objects);

struct NamedPdf {
    QString name;
    QByteArray bytes;
};
// Files whose page tree loops where only a reader that follows the
// cross-reference and undoes every filter sees it: nodes packed in streams
// coded in each way, kids given as an indirect array, a root named in a
// comment after the end, an unnamed plain object beside the packed one, and
// a megabyte of objects that never end. Both PDF readers must refuse each.
const QList<NamedPdf>& hostilePageTreePdfs();
// A sound one-page document whose tree is packed in the given coding (its
// kids as an indirect array when asked), its page printing a line of 41
// characters: "Week 3 reading: chapters and problem sets".
QByteArray packedTextPdf(PackedCoding coding, bool indirectKids);
// Its parts (Flate, kids in place), for writing with another
// cross-reference stream.
PackedPdf packedTextPdfParts();
// A document without pages whose one object stream inflates to about
// decodedBytes: a few hundred kilobytes that a reader holding whole streams
// would take gigabytes for.
QByteArray inflatingPackedPdf(qint64 decodedBytes);
// A document without pages whose tree lies in an object stream with its
// /Length given by an object packed in a second object stream, which
// inflates to about inflatingBytes: reading the first stream would have a
// reader inflate the second whole.
QByteArray lengthPackedElsewherePdf(qint64 inflatingBytes);

// The line of text that the sound pages below print.
inline constexpr char soundPageLine[] = "Week 3 reading: chapters and problem sets";
// A page numbered `font` - 1 under the node numbered `parent`, printing
// soundPageLine, with its font and contents numbered `font` and `font` + 1.
QList<QByteArray> textPageObjects(int parent, int font);
// Files no writer makes, each costing a reader far more than its size: a
// cross-reference stream of zeros that inflates to decodedBytes through
// `flateLayers` Flate filters in a chain; `count` tiny objects packed in one
// stream (the catalog and an empty tree first); one page under `levels`
// nodes, each the only kid of the one above; one page followed by
// `sections` - 1 one-entry updates, each chained to the one before by /Prev.
QByteArray crossReferenceBombPdf(qint64 decodedBytes, int flateLayers);
// The same bomb (one Flate layer) written as no writer writes a stream.
struct CrossReferenceBomb {
    qint64 decodedBytes = 0;
    // The /Length as written; the data's own length when empty.
    QByteArray length;
    // Bytes before the header, from which every reader counts offsets.
    QByteArray beforeHeader;
    // Bytes after the end-of-file marker.
    QByteArray afterEnd;
    // The data follows "stream" on its line, its first byte a delimiter.
    bool dataOnKeywordLine = false;
};
QByteArray crossReferenceBombPdf(const CrossReferenceBomb& bomb);
// The sound page of textPageObjects as a hybrid file: a table for readers
// of PDF 1.4 in which the page is free, and named by /XRefStm in its
// trailer a cross-reference stream that alone finds the page in an object
// stream. With inflatingBytes above zero that stream is instead a stream of
// as many zeros, Flate-coded; offsetSuffix is written after /XRefStm's
// number (".0" makes it a real), and with nineteenByteEntries the table's
// entries end in a line feed alone.
struct HybridPdf {
    qint64 inflatingBytes = 0;
    QByteArray offsetSuffix;
    bool nineteenByteEntries = false;
};
QByteArray hybridPdf(const HybridPdf& hybrid);
// A file that reads as the sound page through its table, with a stream of
// inflatingBytes zeros where only a linearized file's reader looks: behind
// the linearization dictionary (where the first page's section belongs),
// or as the hint stream it names.
enum class LinearizedBomb { FirstPageSection, HintStream };
QByteArray linearizedBombPdf(LinearizedBomb where, qint64 inflatingBytes);
// The sound packed page of packedTextPdf found through a cross-reference
// stream whose /Prev names, as a real number, an earlier cross-reference
// stream of inflatingBytes zeros that the first does not list.
QByteArray realPreviousPdf(qint64 inflatingBytes);
// A linearized copy made by qpdf (hint stream and all).
bool linearizePdf(const QString& source, const QString& destination);
QByteArray manyPackedObjectsPdf(int count);
QByteArray deepPageTreePdf(int levels);
QByteArray updateChainPdf(int sections);
// The same chain written as no writer writes it, or with a picture's data
// appended after its last update.
struct UpdateChain {
    int sections = 1;
    // What ends each line of the updates (" " for lines that never end).
    QByteArray lineEnd = "\n";
    // Each update a cross-reference stream that no "endstream" ends.
    bool streamsWithoutEnd = false;
    // A stream of this many bytes after the last update, none of them any
    // that end a line or a stream.
    qint64 appendedBytes = 0;
};
QByteArray updateChainPdf(const UpdateChain& chain);

// Files that make a reader following their cross-references pass over a
// run of about runBytes again and again, or build an object of millions of
// values from it: 9,999 updates that each reader of a section crosses the
// run from (their lines never end, or their cross-reference streams never
// do, and the run follows them); every "startxref" of the last 4 KB naming
// a different byte of a run of white space or of comments before the only
// table; the trailer holding an array of zeros or a dictionary of keys
// that fills the run, or the catalog (the first object, where a reader
// looks for a linearized file's dictionary) holding the array. Or the
// array held by an object the sections point to: the page, the encryption
// dictionary the trailer names, the trailer of a file whose table is lost
// (found only by scanning the file), or the page packed in a
// Flate-compressed object stream (a file of a few tens of kilobytes); or
// the encryption dictionary packed so, or the page's font packed so in a
// stream no table lists, of a file whose table is lost; or shared among
// 300 pages, each page within the most one object may cost. Or the page
// holding references, not numbers, to ten thousand objects no table
// lists.
enum class RereadRun {
    LinesNeverEnd,
    StreamsNeverEnd,
    StartsInWhiteSpace,
    StartsInComments,
    TrailerNumbers,
    TrailerKeys,
    FirstObjectNumbers,
    PageNumbers,
    EncryptionNumbers,
    RebuiltTrailerNumbers,
    PackedPageNumbers,
    PackedEncryptionNumbers,
    RebuiltPackedFontNumbers,
    ManyPagesNumbers,
    PageReferences,
};
QByteArray rereadRunPdf(RereadRun shape, qint64 runBytes);

// Every shape above, with the name a failing test reports it by.
struct NamedRereadRun {
    const char* name;
    RereadRun shape;
};
inline constexpr NamedRereadRun everyRereadRun[] = {
    {"lines that never end", RereadRun::LinesNeverEnd},
    {"cross-reference streams that never end", RereadRun::StreamsNeverEnd},
    {"starts in white space", RereadRun::StartsInWhiteSpace},
    {"starts in comments", RereadRun::StartsInComments},
    {"numbers in the trailer", RereadRun::TrailerNumbers},
    {"keys in the trailer", RereadRun::TrailerKeys},
    {"numbers in the first object", RereadRun::FirstObjectNumbers},
    {"numbers in the page", RereadRun::PageNumbers},
    {"numbers in the encryption dictionary", RereadRun::EncryptionNumbers},
    {"numbers in a trailer found by scanning", RereadRun::RebuiltTrailerNumbers},
    {"numbers in a packed page", RereadRun::PackedPageNumbers},
    {"numbers in a packed encryption dictionary", RereadRun::PackedEncryptionNumbers},
    {"numbers in a font packed where no table lists it", RereadRun::RebuiltPackedFontNumbers},
    {"numbers on 300 pages", RereadRun::ManyPagesNumbers},
    {"references in the page", RereadRun::PageReferences},
};

// A scanner's one-page PDF whose page, after drawing the scan, saves its
// graphics state over and over in contentBytes of content (a few hundred
// kilobytes of file for 200,000,000): drawing the page takes gigabytes.
QByteArray scanWithContentBombPdf(const QImage& scan, qint64 contentBytes);

// Page trees that lead back into themselves, or list one page under two
// nodes, each as the objects writeRawPdf and writeObjectStreamPdf write:
// damaged files both PDF readers must refuse.
struct RawPdfTree {
    const char* name;
    QList<QByteArray> objects;
};
const QList<RawPdfTree>& loopingPageTrees();
// Both ways of writing such objects, each with its name.
struct PdfObjectWriter {
    const char* name;
    bool (*write)(const QString& path, const QList<QByteArray>& objects);
};
const QList<PdfObjectWriter>& pdfObjectWriters();

// A small, well-formed picture (format "png" or "jpg") whose header claims
// the given pixel size, far more than its few bytes hold.
bool writePictureClaimingSize(const QString& path, const char* format, QSize claimed);
// A complete black RGB PNG of that size: a small file that decodes to
// width x height pixels, written without holding the picture in memory.
bool writeBlackPng(const QString& path, QSize size);

} // namespace fw::test
