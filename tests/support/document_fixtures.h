#pragma once

// PDFs and pictures made at test time for the document readers: text-layer
// pages written with QPdfWriter, pages that are only a picture, locked
// copies made with qpdf, and timetable grids with coloured blocks. Needs a
// QGuiApplication (fonts), so tests using it are GUI tests.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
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

// Black text on white, in a font with Chinese glyphs.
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
// An AES-256 encrypted copy that needs a user password to open.
bool lockPdf(const QString& source, const QString& destination);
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
// A document without pages whose one object stream inflates to about
// decodedBytes: a few hundred kilobytes that a reader holding whole streams
// would take gigabytes for.
QByteArray inflatingPackedPdf(qint64 decodedBytes);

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
QByteArray manyPackedObjectsPdf(int count);
QByteArray deepPageTreePdf(int levels);
QByteArray updateChainPdf(int sections);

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
