/*
 * Builds the PDF files and pictures the tests load, in three ways: painting through QPdfWriter or
 * QImage, joining PDF syntax by hand into a QByteArray, and running qpdf on an existing file. The
 * hand-written builders share one pattern: append an object, having noted the buffer's size as its
 * offset, then write a cross-reference table or stream from the noted offsets and end with
 * "startxref". An object's number follows from its place in the list, so references inside the
 * objects must agree with that order. Bytes inserted before a noted offset, or a changed length
 * there, break the file. Helpers in the unnamed namespaces supply the compression, the predictor
 * rows and the seven-byte table entries.
 */
#include "support/document_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <utility>

#include <zlib.h>

namespace fw::test {

QFont fixtureFont(int pixelSize)
{
    // DejaVu Sans for Latin letters and digits, with Qt falling back to Noto
    // Sans CJK for Chinese: QPdfWriter writes Noto's digits with a broken
    // Unicode map, so their text layer would not read back as digits.
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size, not a point size, gives the same text height in a picture and in a PDF: the
    // PDF writers here run at 72 dots an inch, where one pixel is one point.
    font.setPixelSize(pixelSize);
    return font;
}

// A text's position is the left end of its baseline, not its top corner. The painter keeps the
// black pen and the last text's font afterwards, so callers that draw more must set their own.
void drawTexts(QPainter& painter, const QList<PlacedText>& texts)
{
    painter.setPen(Qt::black);
    for (const PlacedText& text : texts) {
        painter.setFont(fixtureFont(text.pixelSize));
        painter.drawText(text.position, text.text);
    }
}

namespace {

// Calls draw once a page with the page's number from 0, using one painter for the whole file, so
// pen, font and other painter state carry over from page to page. False when the writer cannot be
// opened for painting; otherwise the result of closing the painter.
bool writePdfOfPageSize(const QString& path, const QPageSize& pageSize, int pageCount,
                        const std::function<void(QPainter&, int)>& draw)
{
    QPdfWriter writer(path);
    writer.setPageSize(pageSize);
    // Without zero margins the painter's origin would lie inside the paper's edge, and pictures
    // meant to cover the page would be shifted.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots an inch one painter unit is one PDF point, so positions given by the tests are
    // points from the page's top left corner.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        // begin() has already opened the first page; a newPage() before page 0 would put a blank
        // page in front.
        if (page > 0)
            writer.newPage();
        draw(painter, page);
    }
    return painter.end();
}

} // namespace

bool writePdf(const QString& path, int pageCount, const std::function<void(QPainter&, int)>& draw)
{
    return writePdfOfPageSize(path, QPageSize(QPageSize::A4), pageCount, draw);
}

// One inner list makes one page, and an empty inner list leaves its page blank. The lambda may
// hold pages by reference because writePdf has finished with it before this returns.
bool writeTextPdf(const QString& path, const QList<QList<PlacedText>>& pages)
{
    return writePdf(path, int(pages.size()), [&](QPainter& painter, int page) { drawTexts(painter, pages[page]); });
}

// Stretches the picture over the whole page, whatever its proportions, then paints the texts over
// it. They are ordinary black text, visible on the page; with an empty textLayer the page has no
// text to extract.
bool writeImagePdf(const QString& path, const QImage& picture, const QList<PlacedText>& textLayer)
{
    return writePdf(path, 1, [&](QPainter& painter, int) {
        painter.drawImage(QRectF(0, 0, pdfPageWidth, pdfPageHeight), picture);
        drawTexts(painter, textLayer);
    });
}

// The page takes its size from points and the picture fills it, so points sets how many pixels
// fall on an inch: 1654 pixels across 595 points is about 200 an inch.
bool writePicturePdf(const QString& path, const QImage& picture, QSizeF points)
{
    return writePdfOfPageSize(path, QPageSize(points, QPageSize::Point), 1, [&](QPainter& painter, int) {
        painter.drawImage(QRectF(QPointF(0, 0), points), picture);
    });
}

// One picture a page, stretched to the page and with no text layer, so the words can only be had
// from the pixels.
bool writeScannedPdf(const QString& path, const QList<QImage>& pages)
{
    return writePdf(path, int(pages.size()), [&](QPainter& painter, int page) {
        painter.drawImage(QRectF(0, 0, pdfPageWidth, pdfPageHeight), pages[page]);
    });
}

// Fills an A4-shaped page with made-up course rows. Nothing is random: the same page and lines
// give the same rows. lines must be above zero, since the row height is divided by it.
QImage denseTimetableScan(int page, int lines)
{
    static const char* const days[] = {"MO", "TU", "WE", "TH", "FR", "MO WE", "TU TH"};
    static const char* const titles[] = {"Calculus with Proofs", "线性代数", "Introduction to Programming",
                                         "Organic Chemistry Laboratory", "微观经济学原理", "Academic Writing",
                                         "Data Structures and Analysis", "中国近现代史纲要"};
    static const char* const kinds[] = {"LEC", "TUT", "PRA"};
    // 1654 by 2339 pixels is an A4 sheet at 200 dots an inch, one grey byte a pixel.
    QImage scan(1654, 2339, QImage::Format_Grayscale8);
    // Scanned paper is never quite white, nor print quite black.
    scan.fill(QColor(246, 246, 244));
    QPainter painter(&scan);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    const qreal top = 120;
    // The rows share the 2,099 pixels between the two margins. With 60 lines the pitch is about
    // 34.98 and the font 21 pixels; above some 162 lines the font stays at its floor of 8 while
    // the rows go on getting closer.
    const qreal pitch = (scan.height() - 2 * top) / lines;
    font.setPixelSize(std::max(8, int(pitch * 0.62)));
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    for (int row = 0; row < lines; ++row) {
        // The row number runs on across pages, so page 1 continues where page 0 stopped. The
        // different divisors below keep neighbouring rows unlike. Row 13 of page 0 reads "CSC181H1
        // TUT0105  TU TH  9:00-9:50  SS 1689  Academic Writing".
        const int n = page * lines + row;
        const int hour = 8 + n % 12;
        const QString line = QStringLiteral("%1%2H1  %3%4  %5  %6:00-%7:50  %8 %9  %10")
                                 .arg(QStringLiteral("MAT CSC CHM ECO ENG HIS").split(u' ')[n % 6])
                                 .arg(100 + (n * 37) % 400)
                                 .arg(QString::fromLatin1(kinds[n % 3]))
                                 .arg(101 + n % 9, 4, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(days[n % 7]))
                                 .arg(hour)
                                 .arg(hour)
                                 .arg(QStringLiteral("BA SS MP HS").split(u' ')[n % 4])
                                 .arg(1000 + (n * 53) % 3000)
                                 .arg(QString::fromUtf8(titles[n % 8]));
        // The baseline sits four fifths down the row, which leaves room below it for descenders.
        painter.drawText(QPointF(110, top + pitch * (row + 0.8)), line);
    }
    return scan;
}

QImage textPicture(QSize size, const QList<PlacedText>& texts)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawTexts(painter, texts);
    return picture;
}

// Draws the headers first and the blocks after them, so a block hides any header it overlaps.
// Block text is not clipped to its rectangle: a line too long or one too many runs out over the
// background.
QImage timetablePicture(QSize size, const QList<PlacedText>& headers, const QList<TimetableBlock>& blocks)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawTexts(painter, headers);
    for (const TimetableBlock& block : blocks) {
        painter.fillRect(block.rect, block.colour);
        QList<PlacedText> lines;
        // Lines start 12 pixels in, with the first baseline 40 pixels below the block's top and 40
        // more for each further line: a block at top 100 has baselines at 140, 180 and so on.
        for (qsizetype i = 0; i < block.lines.size(); ++i)
            lines.append({block.lines[i], QPointF(block.rect.left() + 12, block.rect.top() + 40 + 40 * i), 26});
        drawTexts(painter, lines);
    }
    return picture;
}

// Only looks for the program on the search path, without running it. lockPdf and linearizePdf need
// it, so a test can ask here first and skip when it is absent.
bool hasQpdf()
{
    return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
}

// Encrypts with a 256-bit key, leaving the source as it is. Opening the copy takes userPassword;
// the owner password is fixed and the same for all files made here.
bool lockPdf(const QString& source, const QString& destination, const QString& userPassword)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), userPassword,
                                        QStringLiteral("owner-secret"), QStringLiteral("256"), QStringLiteral("--"),
                                        source, destination});
    // waitForFinished is false both when qpdf could not start and when it takes over 60 seconds,
    // and the exit values are read only after it succeeds. qpdf ends with a code other than 0 for
    // mere warnings too, so those also count as failure.
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

bool writeEmptyPdf(const QString& path)
{
    // The smallest well-formed PDF with an empty page tree.
    return writeRawPdf(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

namespace {

// Replaces a file already at path. False when it cannot be opened or takes fewer bytes than given;
// what was written until then stays on disk.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One entry of a cross-reference stream with /W [1 4 2]: type, then offset
// or stream, then index or generation, big-endian.
QByteArray crossReferenceEntry(quint8 type, quint32 second, quint16 third)
{
    // Seven bytes must agree with the 1, 4 and 2 of /W. A plain object at offset 300 becomes 01 00
    // 00 01 2C 00 00; object 2 of stream 3, at index 1, becomes 02 00 00 00 03 00 01.
    char bytes[7];
    bytes[0] = char(type);
    qToBigEndian(second, bytes + 1);
    qToBigEndian(third, bytes + 5);
    return QByteArray(bytes, 7);
}

QByteArray deflated(const QByteArray& plain)
{
    // compressBound gives the worst case, so compress cannot run out of room. size goes in as the
    // room available and comes back as the bytes used, hence the truncation below. An empty result
    // means failure, as even empty input deflates to a few bytes.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray compressed(qsizetype(size), '\0');
    if (compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                 uLong(plain.size()))
        != Z_OK)
        return {};
    compressed.truncate(qsizetype(size));
    return compressed;
}

// PNG "Up" rows: each row of `columns` bytes after a filter byte 2, as the
// difference from the row above.
QByteArray upPredicted(QByteArray plain, int columns)
{
    // Only whole rows can be predicted. Spaces are white space to a PDF reader, so they may follow
    // the last object of an object stream; cross-reference entries passed with 7 columns already
    // fill their rows.
    while (plain.size() % columns != 0)
        plain += ' ';
    QByteArray rows;
    for (qsizetype row = 0; row < plain.size(); row += columns) {
        rows += char(2);
        for (int i = 0; i < columns; ++i) {
            // The first row has nothing above it and counts as standing under zeros. The
            // difference is taken from the unpredicted bytes and wraps at 256: 10 under 200 is
            // stored as 66, and 200 + 66 gives 10 again.
            const auto above = row == 0 ? 0 : quint8(plain[row - columns + i]);
            rows += char(quint8(quint8(plain[row + i]) - above));
        }
    }
    return rows;
}

// The stream's filter entries and its coded data; claimedColumns, when
// above zero, is what the predictor's parameters say instead of the truth.
std::pair<QByteArray, QByteArray> coded(const QByteArray& plain, PackedCoding coding, qint64 claimedColumns = 0)
{
    // The data is cut into 16-byte rows whatever claimedColumns says; only the number in the
    // dictionary changes. Filter text and data are returned together so that apart from that
    // number they agree.
    constexpr int columns = 16;
    switch (coding) {
    case PackedCoding::Flate:
        return {"/Filter /FlateDecode", deflated(plain)};
    case PackedCoding::AsciiHex:
        // The '>' marks the end of hexadecimal data; a reader would otherwise have to rely on
        // /Length alone.
        return {"/Filter /ASCIIHexDecode", plain.toHex() + '>'};
    case PackedCoding::AsciiHexThenFlate:
        // Filters are named in the order a reader undoes them, the reverse of how the data is
        // made: deflated first, then written as hexadecimal.
        return {"/Filter [/ASCIIHexDecode /FlateDecode]", deflated(plain).toHex() + '>'};
    case PackedCoding::FlatePredictor1:
        return {"/Filter /FlateDecode /DecodeParms << /Predictor 1 >>", deflated(plain)};
    case PackedCoding::FlatePredictor12:
        return {"/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns "
                    + QByteArray::number(claimedColumns > 0 ? claimedColumns : columns) + " >>",
                deflated(upPredicted(plain, columns))};
    }
    return {};
}

} // namespace

// Gives objects[i] the number i + 1 and generation 0, and names object 1 as the root, so the
// catalog must come first. Object bodies are written as given, which lets callers pass broken
// trees inside a file whose table is right.
QByteArray rawPdf(const QList<QByteArray>& objects)
{
    QByteArray body = "%PDF-1.4\n";
    QList<int> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is that of the object's number, before "0 obj". The header line is nine
        // bytes, so object 1 always starts at 9 and its entry reads "0000000009 00000 n ".
        offsets.append(int(body.size()));
        body += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(body.size());
    // /Size is one above the highest object number because the table also lists object 0, the head
    // of the free list: two objects give "0 3".
    const QByteArray size = QByteArray::number(objects.size() + 1);
    body += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // soundPageParts and rereadRunPdf search this ending for "startxref" and for "/Root 1 0 R >>".
    // Rewording it here would make their replacements find nothing, without an error.
    body += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return body;
}

// Returns page, font and contents in that order. The contents must be numbered right after the
// font, while the page's own number is up to the caller, who names it in the parent's /Kids: with
// parent 2 and font 4 the page goes third and the contents fifth.
QList<QByteArray> textPageObjects(int parent, int font)
{
    // The sound line goes between parentheses unescaped, so it must hold no backslash and no
    // unbalanced parenthesis.
    const QByteArray content = "BT /F1 18 Tf 72 700 Td (" + QByteArray(soundPageLine) + ") Tj ET";
    return {"<< /Type /Page /Parent " + QByteArray::number(parent) + " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 "
                + QByteArray::number(font) + " 0 R >> >> /Contents " + QByteArray::number(font + 1) + " 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"};
}

bool writeRawPdf(const QString& path, const QList<QByteArray>& objects)
{
    return writeBytes(path, rawPdf(objects));
}

// Numbers run through the packed objects, the plain ones, the object stream and the
// cross-reference stream. Four packed and one plain object give plain 5, stream 6 and table 7,
// with 8 for the length when it is indirect. In the file the object stream comes first, so numbers
// and offsets do not rise together.
QByteArray packedPdf(const PackedPdf& pdf)
{
    // The packed objects, numbered from 1, in one object stream: a header of
    // "number offset" pairs, then the objects one after another.
    QByteArray header;
    // Offsets count from the first object, not from the stream's start; /First gives the header's
    // length to bridge the two. A 33-byte catalog and its newline put the second object at 34, so
    // the header is "1 0 2 34 " and /First is 9. Both count decoded bytes.
    QByteArray packed;
    for (qsizetype i = 0; i < pdf.packed.size(); ++i) {
        header += QByteArray::number(i + 1) + ' ' + QByteArray::number(packed.size()) + ' ';
        packed += pdf.packed[i] + '\n';
    }
    const auto [filter, data] = coded(header + packed, pdf.coding, pdf.objectStreamColumns);
    const int firstPlain = int(pdf.packed.size()) + 1;
    const int stream = firstPlain + int(pdf.plain.size());
    const int xref = stream + 1;

    QByteArray body = "%PDF-1.5\n";
    const int streamOffset = int(body.size());
    body += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(pdf.packed.size())
        + " /First " + QByteArray::number(header.size()) + ' ' + filter + " /Length " + QByteArray::number(data.size())
        + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    QList<int> plainOffsets;
    for (qsizetype i = 0; i < pdf.plain.size(); ++i) {
        plainOffsets.append(int(body.size()));
        body += QByteArray::number(firstPlain + i) + " 0 obj\n" + pdf.plain[i] + "\nendobj\n";
    }
    // These bytes lie between the plain objects and the table and get no entry, so a reader meets
    // them only by scanning the file or by an offset named elsewhere.
    body += pdf.unnamed;
    const int xrefOffset = int(body.size());

    // The cross-reference stream: type, then offset or stream, then index
    // or generation, in 1, 4 and 2 bytes.
    QByteArray entries;
    const auto entry = [&entries](quint8 type, quint32 second, quint16 third) {
        entries += crossReferenceEntry(type, second, third);
    };
    // With no /Index the entries stand for objects 0, 1, 2 and on, so they must be added in number
    // order: free head, packed, plain, object stream, table. A packed object's entry holds its
    // stream's number and its index there instead of an offset.
    entry(0, 0, 0xffff);
    for (qsizetype i = 0; i < pdf.packed.size(); ++i)
        entry(2, quint32(stream), quint16(i));
    for (int offset : plainOffsets)
        entry(1, quint32(offset), 0);
    entry(1, quint32(streamOffset), 0);
    entry(1, quint32(xrefOffset), 0);
    QByteArray table = entries;
    QByteArray coding;
    // Rows are always predicted at their true seven bytes; crossReferenceColumns changes only what
    // the dictionary claims, and 7 is the truthful value. At zero the table is stored
    // uncompressed.
    if (pdf.crossReferenceColumns > 0) {
        table = deflated(upPredicted(entries, 7));
        coding = " /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns "
            + QByteArray::number(pdf.crossReferenceColumns) + " >>";
    }
    // The length is exact by default. Half claims half the bytes that follow; Indirect names an
    // object one past the table's /Size, so it can be found only by looking beyond the table.
    QByteArray length = QByteArray::number(table.size());
    QByteArray lengthObject;
    if (pdf.crossReferenceLength == PackedPdf::Length::Half) {
        length = QByteArray::number(table.size() / 2);
    } else if (pdf.crossReferenceLength == PackedPdf::Length::Indirect) {
        length = QByteArray::number(xref + 1) + " 0 R";
        lengthObject = QByteArray::number(xref + 1) + " 0 obj\n" + QByteArray::number(table.size()) + "\nendobj\n";
    }
    // The length's own object lies outside the table, as a writer that
    // learns the length only after the data adds it.
    body += QByteArray::number(xref) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(xref + 1) + " /W [1 4 2] /Root 1 0 R"
        + coding + pdf.crossReferenceEntries + " /Length " + length + " >>\nstream\n" + table + "\nendstream\nendobj\n"
        + lengthObject + "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n" + pdf.afterEnd;
    return body;
}

// Packs all the objects, so none of them may be a stream: the PDF format does not allow a stream
// inside an object stream.
bool writeObjectStreamPdf(const QString& path, const QList<QByteArray>& objects)
{
    return writeBytes(path, packedPdf({objects}));
}

// Built on the first call and kept for the process, as one of the files is a megabyte. Save for
// the two with a sound decoy tree, a reader that follows /Kids from object 2 comes back to object
// 2.
const QList<NamedPdf>& hostilePageTreePdfs()
{
    static const QList<NamedPdf> files = [] {
        const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
        // The two nodes differ only in /Count: a reader that believes the count expects one page,
        // while one without a count has to walk the kids to find out.
        const QByteArray selfCounted = "<< /Type /Pages /Kids [2 0 R] /Count 1 >>";
        const QByteArray selfUncounted = "<< /Type /Pages /Kids [2 0 R] >>";
        const struct {
            const char* name;
            PackedCoding coding;
        } codings[] = {{"ASCIIHex", PackedCoding::AsciiHex},
                       {"ASCIIHex then Flate", PackedCoding::AsciiHexThenFlate},
                       {"Flate, predictor 1", PackedCoding::FlatePredictor1},
                       {"Flate, predictor 12", PackedCoding::FlatePredictor12}};
        QList<NamedPdf> list;
        for (const auto& coding : codings) {
            list.append({QStringLiteral("its own kid, packed %1, counted").arg(QLatin1String(coding.name)),
                         packedPdf({{catalog, selfCounted}, coding.coding})});
            list.append({QStringLiteral("its own kid, packed %1, uncounted").arg(QLatin1String(coding.name)),
                         packedPdf({{catalog, selfUncounted}, coding.coding})});
        }
        // /Kids names an array object that holds the node itself.
        const QList<QByteArray> indirectKids{catalog, "<< /Type /Pages /Kids 3 0 R /Count 1 >>", "[2 0 R]"};
        list.append({QStringLiteral("kids as an indirect array, packed"), packedPdf({indirectKids})});
        list.append({QStringLiteral("kids as an indirect array, plain"), rawPdf(indirectKids)});
        // The catalog the cross-reference names leads into the loop; a
        // comment after the end names a sound one.
        list.append({QStringLiteral("a root named in a comment after the end"),
                     rawPdf({catalog, selfCounted, "<< /Type /Catalog /Pages 4 0 R >>",
                             "<< /Type /Pages /Kids [] /Count 0 >>"})
                         + "%/Root 3 0 R\n"});
        // The packed node loops; a plain sound one of the same number,
        // after the stream, is not in the cross-reference.
        list.append({QStringLiteral("an unnamed plain object of the same number"),
                     packedPdf({{catalog, selfCounted},
                                PackedCoding::Flate,
                                {},
                                "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"})});
        // A megabyte of objects that never end, without a cross-reference.
        QByteArray unended = "%PDF-1.4\n1 0 obj\n" + catalog + "\n2 0 obj\n" + selfCounted + "\n";
        // Numbering goes on from 3, after the catalog and the looping node, until the text reaches
        // 1,048,576 bytes. With neither "endobj" nor "startxref", the objects must be found by
        // scanning.
        for (int number = 3; unended.size() < 1024 * 1024; ++number)
            unended += QByteArray::number(number) + " 0 obj\n<< /Filler " + QByteArray::number(number) + " >>\n";
        unended += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
        list.append({QStringLiteral("a megabyte of objects without endobj"), unended});
        return list;
    }();
    return files;
}

namespace {

// `head` followed by `unit` repeated up to about `total` bytes, deflated
// a chunk at a time so the test never holds the decoded bytes, with a
// window of 2^windowBits bytes.
QByteArray deflatedRepeat(const QByteArray& head, const QByteArray& unit, qint64 total, int windowBits = 15)
{
    // Zeroing the struct leaves the allocator fields null, which makes zlib use its own. An empty
    // unit is turned away first because the chunk size is divided by its length.
    z_stream stream{};
    if (unit.isEmpty()
        || deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // A chunk holds whole units, up to a mebibyte of them, or one unit if that is larger. Only
    // this chunk and the output buffer are held besides the compressed result.
    const QByteArray chunk = unit.repeated(std::max<qsizetype>(1, 1024 * 1024 / unit.size()));
    QByteArray compressed;
    QByteArray out(256 * 1024, '\0');
    const auto pump = [&](const QByteArray& in, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        // A full output buffer means deflate may have more to give, so it is called again until
        // room is left over. After Z_FINISH, room left over means the stream is complete.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    pump(head, Z_NO_FLUSH);
    // Whole chunks are written, so the decoded size can pass total by less than one chunk. An
    // 80-byte head and a total of 50 MiB of spaces take 50 chunks and end 80 bytes over; a total
    // no larger than the head adds nothing.
    for (qint64 written = head.size(); written < total; written += chunk.size())
        pump(chunk, Z_NO_FLUSH);
    pump({}, Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

QByteArray deflatedFill(const QByteArray& head, char filler, qint64 total, int windowBits = 15)
{
    return deflatedRepeat(head, QByteArray(1, filler), total, windowBits);
}

// A file of one object stream numbered 3 (holding objects 1 and 2), its
// data given whole, found through a cross-reference stream numbered 4.
QByteArray objectStreamFile(const QByteArray& streamEntries, const QByteArray& data)
{
    QByteArray body = "%PDF-1.5\n";
    const int streamOffset = int(body.size());
    body += "3 0 obj\n<< /Type /ObjStm " + streamEntries + " /Length " + QByteArray::number(data.size())
        + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    const int xrefOffset = int(body.size());
    // Entries for objects 0 to 4, in order: the free head, objects 1 and 2 at indexes 0 and 1 of
    // stream 3, then the offsets of stream 3 and of this table. They must be in step with "/Size
    // 5" and with the two objects the caller packs.
    const QByteArray entries = crossReferenceEntry(0, 0, 0xffff) + crossReferenceEntry(2, 3, 0)
        + crossReferenceEntry(2, 3, 1) + crossReferenceEntry(1, quint32(streamOffset), 0)
        + crossReferenceEntry(1, quint32(xrefOffset), 0);
    body += "4 0 obj\n<< /Type /XRef /Size 5 /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(entries.size())
        + " >>\nstream\n" + entries + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return body;
}

} // namespace

// Makes a page whose contents are small in the file but decode to about contentBytes. At two bytes
// a save, 10,000,000 bytes mean nearly five million nested states. The scan is drawn first, so it
// is on the page before the saves begin.
QByteArray scanWithContentBombPdf(const QImage& scan, qint64 contentBytes)
{
    const QImage grey = scan.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // Rows are copied one by one because QImage pads each to a multiple of four bytes: a row 1,654
    // pixels wide takes 1,656, and the two extra would slant the picture in the PDF.
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int row = 0; row < grey.height(); ++row)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(row)), grey.width());
    const QByteArray picture = deflated(pixels);
    // The scan drawn over the page, then a graphics state saved again and
    // again and never restored: each "q " costs the drawing a copy of the
    // whole state.
    const QByteArray content =
        deflatedRepeat("q " + QByteArray::number(pdfPageWidth) + " 0 0 " + QByteArray::number(pdfPageHeight)
                           + " 0 0 cm /Scan Do Q\n",
                       "q ", contentBytes);
    const QByteArray size = "[0 0 " + QByteArray::number(pdfPageWidth) + ' ' + QByteArray::number(pdfPageHeight) + ']';
    // The list order fixes the numbers used in the references: 1 catalog, 2 tree, 3 page, 4
    // contents, 5 picture.
    return rawPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + size
            + " /Resources << /XObject << /Scan 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Filter /FlateDecode /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(grey.width()) + " /Height "
            + QByteArray::number(grey.height())
            + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length "
            + QByteArray::number(picture.size()) + " >>\nstream\n" + picture + "\nendstream",
    });
}

// Both objects lie within the first hundred decoded bytes, so a reader may stop early and still
// have the tree; one that decodes the stream to its end has to produce about decodedBytes.
QByteArray inflatingPackedPdf(qint64 decodedBytes)
{
    // A sound tree, then spaces.
    const QByteArray objects = "1 0 2 34 << /Type /Catalog /Pages 2 0 R >>\n<< /Type /Pages /Kids [] /Count 0 >>\n";
    // "/First 9" is the length of "1 0 2 34 ", and 34 is the catalog's 33 bytes and its newline.
    // Changing the text of the catalog means changing that offset.
    return objectStreamFile("/N 2 /First 9 /Filter /FlateDecode", deflatedFill(objects, ' ', decodedBytes));
}

// To read the catalog a reader needs stream 3, whose length is object 5, which lies in stream 4
// and so costs inflating that one. Stream 4 gives its own length directly, so the chain ends
// there.
QByteArray lengthPackedElsewherePdf(qint64 inflatingBytes)
{
    // Stream 3 holds the catalog and an empty tree; its length is object 5,
    // packed with a tail of spaces in stream 4.
    const QByteArray tree =
        deflated("1 0 2 34 << /Type /Catalog /Pages 2 0 R >>\n<< /Type /Pages /Kids [] /Count 0 >>\n");
    const QByteArray lengths = deflatedFill("5 0 " + QByteArray::number(tree.size()) + '\n', ' ', inflatingBytes);
    QByteArray body = "%PDF-1.5\n";
    const auto treeOffset = quint32(body.size());
    body += "3 0 obj\n<< /Type /ObjStm /N 2 /First 9 /Filter /FlateDecode /Length 5 0 R >>\nstream\n" + tree
        + "\nendstream\nendobj\n";
    const auto lengthsOffset = quint32(body.size());
    body += "4 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length " + QByteArray::number(lengths.size())
        + " >>\nstream\n" + lengths + "\nendstream\nendobj\n";
    const auto xrefOffset = quint32(body.size());
    // Objects 0 to 6 in order. Object 5 is entry (2, 4, 0), the first object of stream 4, while 3,
    // 4 and 6 have plain offsets.
    const QByteArray entries = crossReferenceEntry(0, 0, 0xffff) + crossReferenceEntry(2, 3, 0)
        + crossReferenceEntry(2, 3, 1) + crossReferenceEntry(1, treeOffset, 0)
        + crossReferenceEntry(1, lengthsOffset, 0) + crossReferenceEntry(2, 4, 0)
        + crossReferenceEntry(1, xrefOffset, 0);
    body += "6 0 obj\n<< /Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(entries.size())
        + " >>\nstream\n" + entries + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return body;
}

// The only object is the cross-reference stream itself. Its data decodes to zeros, which as
// seven-byte entries are all of type 0, free, and there is no /Root to go on to.
QByteArray crossReferenceBombPdf(qint64 decodedBytes, int flateLayers)
{
    QByteArray data = deflatedFill({}, '\0', decodedBytes);
    QByteArray filters = "/FlateDecode";
    // Deflating long runs of zeros gives output that itself repeats, so a further layer shrinks it
    // again. The first layer is already in place: 1 or less leaves it single, 3 adds two. The
    // filters are alike, so their order in the list does not matter.
    for (int layer = 1; layer < flateLayers; ++layer) {
        data = deflated(data);
        filters += " /FlateDecode";
    }
    QByteArray body = "%PDF-1.5\n";
    const int xrefOffset = int(body.size());
    body += "1 0 obj\n<< /Type /XRef /Size 2 /W [1 4 2] /Filter [" + filters + "] /Length "
        + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n"
        + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return body;
}

QByteArray crossReferenceBombPdf(const CrossReferenceBomb& bomb)
{
    // A window of a kilobyte makes zlib's first byte '(', which ends the
    // keyword before it as a space would.
    const QByteArray data = deflatedFill({}, '\0', bomb.decodedBytes, bomb.dataOnKeywordLine ? 10 : 15);
    // A length given by the caller goes in unchecked, so it may be false or not a number at all.
    const QByteArray length = bomb.length.isEmpty() ? QByteArray::number(data.size()) : bomb.length;
    QByteArray body = "%PDF-1.5\n";
    // The offset counts from the "%PDF" header. Bytes in beforeHeader are put in front afterwards,
    // so it is then short of the true file position by their number.
    const int xrefOffset = int(body.size());
    body += "1 0 obj\n<< /Type /XRef /Size 2 /W [1 4 2] /Filter /FlateDecode /Length " + length + " >>\nstream"
        + (bomb.dataOnKeywordLine ? "" : "\n") + data + "\nendstream\nendobj\nstartxref\n"
        + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return bomb.beforeHeader + body + bomb.afterEnd;
}

namespace {

// A cross-reference stream numbered `number` of `bytes` zeros, Flate-coded.
QByteArray inflatingCrossReference(int number, qint64 bytes)
{
    const QByteArray data = deflatedFill({}, '\0', bytes);
    return QByteArray::number(number) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(number + 1)
        + " /W [1 4 2] /Filter /FlateDecode /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
        + "\nendstream\nendobj\n";
}

} // namespace

// Writes a file with an old-style table whose trailer also points to a cross-reference stream
// through /XRefStm. The table calls object 3, the page, free; only stream 7 tells that it is
// packed in stream 6, so a reader that ignores /XRefStm finds no page.
QByteArray hybridPdf(const HybridPdf& hybrid)
{
    // 1 catalog, 2 tree, 3 the page packed in 6, 4 font, 5 contents, 7 the
    // cross-reference stream.
    const QList<QByteArray> page = textPageObjects(2, 4);
    const QByteArray header = "3 0 ";
    const QByteArray packed = deflated(header + page[0]);
    const QList<std::pair<int, QByteArray>> plain{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {4, page[1]},
        {5, page[2]},
        {6, "<< /Type /ObjStm /N 1 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode /Length "
                + QByteArray::number(packed.size()) + " >>\nstream\n" + packed + "\nendstream"},
    };
    QByteArray body = "%PDF-1.5\n";
    // Offsets are kept by number, not by position, because object 3 has none: it is never written
    // as an object of its own.
    QMap<int, qsizetype> offsets;
    for (const auto& [number, object] : plain) {
        offsets[number] = body.size();
        body += QByteArray::number(number) + " 0 obj\n" + object + "\nendobj\n";
    }
    offsets[7] = body.size();
    // With inflatingBytes above zero, stream 7 holds zeros in place of the entry for object 3, so
    // decoding it costs that many bytes and never yields the page.
    if (hybrid.inflatingBytes > 0) {
        body += inflatingCrossReference(7, hybrid.inflatingBytes);
    } else {
        const QByteArray entries = crossReferenceEntry(2, 6, 0);
        body += "7 0 obj\n<< /Type /XRef /Size 8 /W [1 4 2] /Index [3 1] /Length " + QByteArray::number(entries.size())
            + " >>\nstream\n" + entries + "\nendstream\nendobj\n";
    }
    const qsizetype table = body.size();
    // An entry is 18 characters and its line end. " \n" makes the 20 bytes the format asks for;
    // "\n" alone makes 19, so a reader that finds entries by multiplying by 20 drifts one byte
    // further with each.
    const QByteArray end = hybrid.nineteenByteEntries ? "\n" : " \n";
    body += "xref\n0 8\n0000000000 65535 f" + end;
    for (int number = 1; number <= 7; ++number) {
        body += number == 3 ? "0000000000 65535 f" + end
                            : QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n" + end;
    }
    // offsetSuffix follows the digits of the offset with nothing between, so it can alter how the
    // number itself reads.
    body += "trailer\n<< /Size 8 /Root 1 0 R /XRefStm " + QByteArray::number(offsets[7]) + hybrid.offsetSuffix
        + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return body;
}

// Lays out a file that begins with a linearization dictionary and puts the inflating stream where
// that layout leads a reader early: as the hint stream named by /H, or as the section straight
// after the dictionary.
QByteArray linearizedBombPdf(LinearizedBomb where, qint64 inflatingBytes)
{
    // The dictionary's numbers are filled in once the file is written, in
    // fields of fixed width. Its objects: 1 the dictionary, 2 catalog,
    // 3 tree, 4 page, 5 font, 6 contents, 9 the bomb.
    const auto dictionary = [](qint64 length, qint64 hint, qint64 hintLength, qint64 firstPageEnd, qint64 table) {
        const auto field = [](qint64 value) { return QByteArray::number(value).rightJustified(10, '0'); };
        return "1 0 obj\n<< /Linearized 1 /L " + field(length) + " /H [" + field(hint) + ' ' + field(hintLength)
            + "] /O 4 /E " + field(firstPageEnd) + " /N 2 /T " + field(table) + " >>\nendobj\n";
    };
    const QByteArray placeholder = dictionary(0, 0, 0, 0, 0);
    QByteArray body = "%PDF-1.5\n" + placeholder;
    qint64 hint = 0;
    qint64 hintLength = 0;
    const QByteArray bomb = inflatingCrossReference(9, inflatingBytes);
    // The hint stream comes after a small first section of its own. In the other case hint and
    // hintLength stay zero, and the cross-reference stream itself stands where the first section
    // belongs.
    if (where == LinearizedBomb::HintStream) {
        body += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 7 /Root 2 0 R >>\n";
        hint = body.size();
        // A hint stream is no cross-reference stream, but its data is the same.
        body += QByteArray(bomb).replace("/Type /XRef ", "/S 1 ");
        // Measured after the replacement, which shortens the dictionary; the size of the unchanged
        // bomb would be too large.
        hintLength = body.size() - hint;
    } else {
        body += bomb;
    }
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"};
    objects.append(textPageObjects(3, 5));
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(body.size());
        body += QByteArray::number(i + 2) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = body.size();
    // Object 1 is the dictionary, right after the nine-byte header, so its offset can be written
    // out. The other five follow from offsets. Object 9, the bomb, is outside this table of seven.
    body += "xref\n0 7\n0000000000 65535 f \n0000000009 00000 n \n";
    for (const qsizetype offset : offsets)
        body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    body += "trailer\n<< /Size 7 /Root 2 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    // The first page ends where the table begins, and table + 5 steps over "xref" and its newline.
    // The length may be taken before the replacement because both dictionaries are equally long.
    return body.replace(placeholder, dictionary(body.size(), hint, hintLength, table, table + 5));
}

bool linearizePdf(const QString& source, const QString& destination)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--linearize"), source, destination});
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

// Packs all the objects into one stream. count must be at least 2, or the catalog would point to a
// tree that is not there.
QByteArray manyPackedObjectsPdf(int count)
{
    // The catalog and an empty tree, then `count` - 2 small numbers.
    QByteArray header;
    QByteArray objects;
    // Offsets count from the end of the header. The catalog takes 34 bytes and the tree 37,
    // newlines included, so object 3 lies at 71, object 4 at 73 and so on by twos.
    for (int number = 1; number <= count; ++number) {
        header += QByteArray::number(number) + ' ' + QByteArray::number(objects.size()) + ' ';
        objects += number == 1 ? "<< /Type /Catalog /Pages 2 0 R >>\n"
                   : number == 2 ? "<< /Type /Pages /Kids [] /Count 0 >>\n"
                                 : "0\n";
    }
    const QByteArray data = deflated(header + objects);
    QByteArray body = "%PDF-1.5\n";
    const quint32 stream = quint32(count) + 1;
    const quint32 xref = stream + 1;
    const int streamOffset = int(body.size());
    body += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(count) + " /First "
        + QByteArray::number(header.size()) + " /Filter /FlateDecode /Length " + QByteArray::number(data.size())
        + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    const int xrefOffset = int(body.size());
    // Entries of 1, 4 and 4 bytes: an index past 65535 needs them.
    QByteArray entries;
    // Nine bytes an entry, in step with "/W [1 4 4]" below. With 70,000 objects the last index is
    // 69,999, which the two-byte field of crossReferenceEntry would cut off.
    const auto entry = [&entries](quint8 type, quint32 second, quint32 third) {
        char bytes[9];
        bytes[0] = char(type);
        qToBigEndian(second, bytes + 1);
        qToBigEndian(third, bytes + 5);
        entries.append(bytes, 9);
    };
    entry(0, 0, 0xffff);
    for (int index = 0; index < count; ++index)
        entry(2, stream, quint32(index));
    entry(1, quint32(streamOffset), 0);
    entry(1, quint32(xrefOffset), 0);
    const QByteArray packedEntries = deflated(entries);
    body += QByteArray::number(xref) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(xref + 1)
        + " /W [1 4 4] /Root 1 0 R /Filter /FlateDecode /Length " + QByteArray::number(packedEntries.size())
        + " >>\nstream\n" + packedEntries + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return body;
}

// With 3 levels the nodes are objects 2, 3 and 4, the page is 5, the font 6 and the contents 7.
// levels must be at least 1, since the catalog names object 2 as the tree. The counts are true:
// one page at every level.
QByteArray deepPageTreePdf(int levels)
{
    // The catalog, then one node per level, each the only kid of the one
    // before, the last holding the page.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int level = 1; level <= levels; ++level) {
        const int number = level + 1;
        // The top node must have no /Parent; the others name the node one number below.
        const QByteArray parent = level == 1 ? QByteArray() : " /Parent " + QByteArray::number(number - 1) + " 0 R";
        objects.append("<< /Type /Pages" + parent + " /Kids [" + QByteArray::number(number + 1) + " 0 R] /Count 1 >>");
    }
    const int page = levels + 2;
    objects.append(textPageObjects(page - 1, page + 1));
    return rawPdf(objects);
}

QByteArray updateChainPdf(int sections)
{
    return updateChainPdf(UpdateChain{sections});
}

namespace {

// The sound page of updateChainPdf as rawPdf writes it, its catalog
// holding `catalogHolds` too and its page `pageHolds`, followed by
// `more` objects (numbered from 6), cut where its table starts: its
// objects, and then its table and trailer.
std::pair<QByteArray, QByteArray> soundPageParts(const QByteArray& catalogHolds = {}, const QByteArray& pageHolds = {},
                                                 const QList<QByteArray>& more = {})
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R" + catalogHolds + " >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    objects.append(textPageObjects(2, 4));
    // The page's text ends in " >>". Cutting two characters leaves the space, so the first
    // character of pageHolds, itself a space, is skipped before the dictionary is closed again. An
    // empty pageHolds only adds a space.
    objects[2].chop(2);
    objects[2] += pageHolds.mid(1) + " >>";
    objects.append(more);
    const QByteArray body = rawPdf(objects);
    // "startxref" and its newline are ten bytes, after which stands the table's offset. The cut
    // leaves out the old ending, so the caller must write a new one with endOfFile, naming
    // wherever the table then lies.
    const qsizetype end = body.lastIndexOf("startxref");
    const qint64 table = body.mid(end + 10).split('\n').first().toLongLong();
    return {body.left(table), body.mid(table, end - table)};
}

// Declared here because rereadRunPdf uses it before its body appears; both unnamed-namespace
// blocks are the same namespace in this source, so it is one function.
PackedPdf packedTextObjects(PackedCoding coding, bool indirectKids);

QByteArray endOfFile(qint64 section, const QByteArray& lineEnd = "\n")
{
    return "startxref" + lineEnd + QByteArray::number(section) + lineEnd + "%%EOF" + lineEnd;
}

} // namespace

// Appends updates to a sound page, each pointing back by /Prev, with "startxref" naming the
// newest. A reader must follow the whole chain to reach the table that lists the objects. sections
// counts the first one, so 3 means two updates.
QByteArray updateChainPdf(const UpdateChain& chain)
{
    auto [body, table] = soundPageParts();
    // Taken before the table is appended, this is the table's offset and the target of the first
    // update's /Prev.
    qint64 previous = body.size();
    body += table;
    // The line end applies from the first update on; the sound page and its table keep their
    // newlines. A space here therefore makes one line of all that follows.
    const QByteArray& end = chain.lineEnd;
    // One entry each, every section the update of the one before.
    for (int section = 1; section < chain.sections; ++section) {
        const qint64 offset = body.size();
        const QByteArray entries = " /Size 6 /Root 1 0 R /Prev " + QByteArray::number(previous);
        if (chain.streamsWithoutEnd) {
            // Each its own object, listing the head of the free list in
            // three bytes, with no "endstream" anywhere after it.
            body += QByteArray::number(section + 5) + " 0 obj" + end + "<< /Type /XRef" + entries
                + " /W [1 1 1] /Index [0 1] /Length 3 >>" + end + "stream" + end + QByteArray("\0\xff\0", 3) + end;
        } else {
            body += "xref" + end + "0 1" + end + "0000000000 65535 f " + end + "trailer" + end + "<<" + entries + " >>"
                + end;
        }
        // Moves on only after the section is written, as its own entries had to name the one
        // before.
        previous = offset;
    }
    if (chain.appendedBytes > 0) {
        // A picture's data appended as one stream, none of its bytes any
        // that end a line or begin "endstream".
        body += "99 0 obj" + end + "<< /Length " + QByteArray::number(chain.appendedBytes) + " >>" + end + "stream"
            + end + QByteArray(chain.appendedBytes, 'x') + end;
        if (!chain.streamsWithoutEnd)
            body += "endstream" + end + "endobj" + end;
    }
    return body + endOfFile(previous, end);
}

// Puts a run of about runBytes in one place of an otherwise sound or rebuildable file, a place a
// reader may pass over more than once. shape chooses the place.
QByteArray rereadRunPdf(RereadRun shape, qint64 runBytes)
{
    // An array of zeros, or a dictionary of keys, filling the run.
    const auto numbers = [&] { return " /Extra [" + QByteArray(" 0").repeated(runBytes / 2) + " ]"; };
    const auto keys = [&] { return " /Extra <<" + QByteArray(" /a 0").repeated(runBytes / 5) + " >>"; };
    // The objects, their table, and the end naming the table.
    const auto written = [](const std::pair<QByteArray, QByteArray>& parts) {
        return parts.first + parts.second + endOfFile(parts.first.size());
    };
    // RC4 of 40 bits, as the oldest writers lock a file; the keys are never
    // reached.
    const auto oldestEncryption = [&] {
        // 64 hexadecimal digits make 32 bytes, the length this revision of the encryption
        // dictionary asks of both values.
        const QByteArray key = '<' + QByteArray(64, '0') + '>';
        return "<< /Filter /Standard /V 1 /R 2 /O " + key + " /U " + key + " /P -4" + numbers() + " >>";
    };
    // The replacement looks for the trailer exactly as rawPdf writes it. Only the table part
    // grows, so the offset taken from the objects' size still names its start.
    const auto inTrailer = [](const QByteArray& held) {
        auto [objects, table] = soundPageParts();
        const qint64 offset = objects.size();
        return objects + table.replace("/Root 1 0 R >>", "/Root 1 0 R" + held + " >>") + endOfFile(offset);
    };
    // The first save and 9,999 updates: the most sections a document is
    // opened with.
    constexpr int sections = 10'000;
    switch (shape) {
    case RereadRun::LinesNeverEnd:
        return updateChainPdf({sections, " ", false, runBytes});
    case RereadRun::StreamsNeverEnd:
        return updateChainPdf({sections, "\n", true, runBytes});
    case RereadRun::StartsInWhiteSpace:
    case RereadRun::StartsInComments: {
        // Both units leave a reader nothing but bytes to skip: a space, or an empty comment of two
        // bytes.
        const QByteArray unit = shape == RereadRun::StartsInWhiteSpace ? QByteArray(" ") : QByteArray("%\n");
        auto [body, table] = soundPageParts();
        const qint64 run = body.size();
        body += unit.repeated(runBytes / unit.size());
        // The run lies after the objects and before their table, so the offsets in the table stay
        // right and only the table's own position has to be taken anew.
        const qint64 section = body.size();
        body += table;
        // Every earlier "startxref" that fits in the last 4 KB names the
        // next byte of the run; the last names the table.
        for (qint64 next = run;; ++next) {
            const QByteArray start = "startxref\n" + QByteArray::number(next) + "\n";
            // Keeps what follows the table within 4,000 bytes, 64 of them held back for the final
            // ending. With seven-digit offsets a "startxref" takes 18 bytes, so about 218 fit.
            if (body.size() + start.size() + 64 > section + table.size() + 4000)
                break;
            body += start;
        }
        return body + endOfFile(section);
    }
    case RereadRun::TrailerNumbers:
        return inTrailer(numbers());
    case RereadRun::TrailerKeys:
        return inTrailer(keys());
    case RereadRun::FirstObjectNumbers:
        return written(soundPageParts(numbers()));
    case RereadRun::PageNumbers:
        return written(soundPageParts({}, numbers()));
    case RereadRun::EncryptionNumbers: {
        // The encryption dictionary comes after the five objects of the sound page, so it is
        // object 6, and rawPdf's table already lists it.
        auto [objects, table] = soundPageParts({}, {}, {oldestEncryption()});
        const qint64 offset = objects.size();
        return objects
            + table.replace("/Root 1 0 R >>", "/Root 1 0 R /Encrypt 6 0 R /ID [<0123456789abcdef> <0123456789abcdef>] >>")
            + endOfFile(offset);
    }
    case RereadRun::RebuiltTrailerNumbers: {
        // The table lost: "startxref" names the trailer, where neither
        // library finds a section, so both look for the objects and the
        // trailer by scanning the file.
        auto [objects, table] = soundPageParts();
        const qint64 trailer = objects.size();
        return objects + "trailer\n<< /Size 6 /Root 1 0 R" + numbers() + " >>\n" + endOfFile(trailer);
    }
    case RereadRun::PackedPageNumbers: {
        PackedPdf pdf = packedTextObjects(PackedCoding::Flate, false);
        // Opens the page's dictionary and closes it again as soundPageParts does; it is the third
        // packed object, hence index 2.
        pdf.packed[2].chop(2);
        pdf.packed[2] += numbers().mid(1) + " >>";
        return packedPdf(pdf);
    }
    case RereadRun::PackedEncryptionNumbers: {
        // Packed fifth, the contents moving to object 6.
        PackedPdf pdf = packedTextObjects(PackedCoding::Flate, false);
        // One more packed object pushes the plain contents from 5 to 6. The page's reference is
        // plain text, so it must be changed to match.
        pdf.packed[2].replace("/Contents 5 0 R", "/Contents 6 0 R");
        pdf.packed.append(oldestEncryption());
        pdf.crossReferenceEntries = " /Encrypt 5 0 R /ID [<0123456789abcdef> <0123456789abcdef>]";
        return packedPdf(pdf);
    }
    case RereadRun::ManyPagesNumbers: {
        // 300 pages sharing the font and contents, each holding its share
        // of the numbers: every page within the bound of one object.
        constexpr int pages = 300;
        // With a run of 30,000,000 bytes each of the 300 pages gets 50,000 zeros, about 100,000
        // bytes.
        const QByteArray share = " /Extra [" + QByteArray(" 0").repeated(runBytes / 2 / pages) + " ]";
        // The tree's place is held by an empty entry until the kids are known, so that it keeps
        // number 2.
        QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
        objects.append(textPageObjects(2, 4));
        // Copied before the numbers go in, so that all 300 pages receive their share once in the
        // loop below.
        const QByteArray plainPage = objects[2];
        QByteArray kids = "3 0 R";
        for (int page = 1; page < pages; ++page) {
            kids += ' ' + QByteArray::number(objects.size() + 1) + " 0 R";
            objects.append(plainPage);
        }
        for (int page = 0; page < pages; ++page) {
            // The first page is object 3, at index 2. The font and contents follow it, so page 1
            // is at index 5 and page n at 4 + n, in step with the numbers put into kids.
            QByteArray& object = objects[page == 0 ? 2 : 4 + page];
            object.chop(2);
            object += share.mid(1) + " >>";
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
        return rawPdf(objects);
    }
    case RereadRun::PageReferences: {
        QByteArray references = " /Extra [";
        references.reserve(runBytes + 64);
        // The numbers go round from 7 to 9999, and none of them is an object of this file, whose
        // highest is 5. The last reference may pass runBytes by a few bytes, which the 64 reserved
        // above cover.
        for (int number = 7; references.size() < runBytes; number = number < 9999 ? number + 1 : 7)
            references += ' ' + QByteArray::number(number) + " 0 R";
        return written(soundPageParts({}, references + " ]"));
    }
    case RereadRun::RebuiltPackedFontNumbers: {
        // The font (object 4) packed in an object stream that no table
        // lists, and the table lost.
        const QList<QByteArray> page = textPageObjects(2, 4);
        const QList<std::pair<int, QByteArray>> plain{{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                                      {3, page[0]},
                                                      {5, page[2]}};
        QByteArray body = "%PDF-1.5\n";
        for (const auto& [number, object] : plain)
            body += QByteArray::number(number) + " 0 obj\n" + object + "\nendobj\n";
        const QByteArray header = "4 0 ";
        const QByteArray data =
            deflated(header + "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica" + numbers() + " >>\n");
        body += "6 0 obj\n<< /Type /ObjStm /N 1 /First " + QByteArray::number(header.size())
            + " /Filter /FlateDecode /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
            + "\nendstream\nendobj\n";
        // "startxref" leads to a bare trailer, not to a section, so the objects have to be found
        // by scanning, and the font only by unpacking stream 6.
        const qint64 trailer = body.size();
        return body + "trailer\n<< /Size 7 /Root 1 0 R >>\n" + endOfFile(trailer);
    }
    }
    return {};
}

namespace {

PackedPdf packedTextObjects(PackedCoding coding, bool indirectKids)
{
    QList<QByteArray> packed{"<< /Type /Catalog /Pages 2 0 R >>",
                             indirectKids ? "<< /Type /Pages /Kids 5 0 R /Count 1 >>"
                                          : "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >>"
                             " /Contents CONTENTS 0 R >>",
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    if (indirectKids)
        packed.append("[3 0 R]");
    // The contents are a stream and must stay plain, so they take the number after the last packed
    // object: 5, or 6 when the kids array is packed as the fifth.
    packed[2].replace("CONTENTS", QByteArray::number(packed.size() + 1));
    const QByteArray content = "BT /F1 18 Tf 72 700 Td (" + QByteArray(soundPageLine) + ") Tj ET";
    return {packed, coding, {"<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"}};
}

} // namespace

QByteArray packedTextPdf(PackedCoding coding, bool indirectKids)
{
    return packedPdf(packedTextObjects(coding, indirectKids));
}

// Hands out the parts before they are laid out, so a test can change them and call packedPdf
// itself. The contents are object 5: packing a further object moves them, and the page's /Contents
// must then be changed too.
PackedPdf packedTextPdfParts()
{
    return packedTextObjects(PackedCoding::Flate, false);
}

QByteArray realPreviousPdf(qint64 inflatingBytes)
{
    // The earlier section's offset is written over a placeholder of the
    // same width once the file is laid out.
    const QByteArray placeholder = " /Prev 0000000000.0";
    PackedPdf pdf = packedTextObjects(PackedCoding::Flate, false);
    // The earlier section goes among the unnamed bytes, with no entry in the table, so only /Prev
    // leads to it.
    pdf.unnamed = inflatingCrossReference(99, inflatingBytes);
    pdf.crossReferenceEntries = placeholder;
    QByteArray body = packedPdf(pdf);
    const qsizetype previous = body.indexOf("99 0 obj");
    // Writes the offset as a real number, 1234 becoming "/Prev 0000001234.0". The width equals the
    // placeholder's, so the "startxref" already written stays right.
    return body.replace(placeholder, " /Prev " + QByteArray::number(previous).rightJustified(10, '0') + ".0");
}

const QList<RawPdfTree>& loopingPageTrees()
{
    static const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    static const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    // The place in each list is the object's number, so the references hold only in this order.
    // The last tree has no loop: its page 3 is reached both from node 2 and from node 4, though
    // its /Parent names only 2.
    static const QList<RawPdfTree> trees{
        {"its own kid", {catalog, "<< /Type /Pages /Kids [2 0 R] >>"}},
        {"its own kid, counting none", {catalog, "<< /Type /Pages /Kids [2 0 R] /Count 0 >>"}},
        {"two nodes, each the other's kid",
         {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"}},
        {"a page, then the top again",
         {catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>", page,
          "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"}},
        {"one page under two nodes",
         {catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page,
          "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"}},
    };
    return trees;
}

// Both writers take the same path and object list, so a tree can be tried in plain and in packed
// form. Lists holding streams suit only the first.
const QList<PdfObjectWriter>& pdfObjectWriters()
{
    static const QList<PdfObjectWriter> writers{{"plain objects", writeRawPdf},
                                                {"a compressed object stream", writeObjectStreamPdf}};
    return writers;
}

// Saves a true 8 by 8 picture and overwrites the size in its header, so the file stays tiny
// whatever it claims. Only the exact format "png" takes the PNG path; any other is searched for a
// JPEG frame header.
bool writePictureClaimingSize(const QString& path, const char* format, QSize claimed)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return false;
    const auto putBigEndian32 = [&bytes](qsizetype at, quint32 value) {
        qToBigEndian(value, bytes.data() + at);
    };
    if (qstrcmp(format, "png") == 0) {
        // The signature, then the IHDR chunk: length, type, width, height,
        // five more bytes, and the CRC of type and data, which decoders check.
        if (bytes.size() < 33 || bytes.mid(12, 4) != "IHDR")
            return false;
        putBigEndian32(16, quint32(claimed.width()));
        putBigEndian32(20, quint32(claimed.height()));
        // The checksum covers 17 bytes from offset 12, the type's 4 and the data's 13, and is
        // stored at 29. It must come after both sizes are written, or decoders would reject the
        // chunk before looking at them.
        const auto* chunk = reinterpret_cast<const Bytef*>(bytes.constData() + 12);
        putBigEndian32(29, quint32(crc32(crc32(0, nullptr, 0), chunk, 17)));
    } else {
        // The baseline frame header (FF C0): length, precision, then height
        // and width as 16-bit numbers.
        const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
        if (frame < 0 || claimed.width() > 0xffff || claimed.height() > 0xffff)
            return false;
        // From the FF of the marker there are two marker bytes, two of length and one of
        // precision, so the height is at 5 and the width at 7. Both are 16-bit fields, hence the
        // limit of 65,535 checked above.
        qToBigEndian(quint16(claimed.height()), bytes.data() + frame + 5);
        qToBigEndian(quint16(claimed.width()), bytes.data() + frame + 7);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a truly black picture of the full size by feeding one row to zlib again and again, so the
// decoded pixels are never held at once.
bool writeBlackPng(const QString& path, QSize size)
{
    // The length counts the data alone, while the checksum covers type and data together, as the
    // PNG format asks.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(data.size()), bytes.data());
        const QByteArray typed = QByteArray(type, 4) + data;
        bytes += typed;
        QByteArray crc(4, '\0');
        qToBigEndian(quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.constData()),
                                   uInt(typed.size()))),
                     crc.data());
        return bytes + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB

    // Each row: filter type 0, then three zero bytes a pixel.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    // One row serves for all: a width of 10,000 gives 30,001 bytes. deflate only reads its input,
    // so the same buffer can be passed again for the next row.
    QByteArray row(1 + 3 * size.width(), '\0');
    QByteArray compressed;
    QByteArray out(64 * 1024, '\0');
    bool ok = true;
    // Runs one pass more than there are rows; the last gives no input and only finishes the
    // stream.
    for (int y = 0; y <= size.height() && ok; ++y) {
        const bool last = y == size.height();
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            // Only Z_STREAM_ERROR is a failure. zlib also returns Z_BUF_ERROR when a call finds
            // nothing left to do, as after output that exactly filled the buffer, and that is
            // harmless here.
            ok = result != Z_STREAM_ERROR;
            compressed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (ok && (stream.avail_out == 0 || (last && result != Z_STREAM_END)));
    }
    deflateEnd(&stream);
    if (!ok)
        return false;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed)
        + chunk("IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

// A one-page timetable with real text in points. The block spans x 80 to 180 beneath "Monday" at
// 90, and is filled first so that its text stays visible. Course code and room are each placed as
// two separate texts, so a reader must join "MATH" and "221" by position.
bool writeTimetablePdf(const QString& path)
{
    return writePdf(path, 1, [](QPainter& painter, int) {
        painter.fillRect(QRect(80, 150, 100, 90), QColor(250, 170, 170));
        drawTexts(painter, {{"Monday", {90, 110}, 12},
                            {"Tuesday", {190, 110}, 12},
                            {"Wednesday", {290, 110}, 12},
                            {"Thursday", {390, 110}, 12},
                            {"Friday", {490, 110}, 12},
                            {"MATH", {88, 172}, 12},
                            {"221", {130, 172}, 12},
                            {"LEC0101", {88, 192}, 12},
                            {"10:00-11:00", {88, 212}, 11},
                            {"BA", {88, 232}, 11},
                            {"1130", {110, 232}, 11}});
    });
}

} // namespace fw::test
