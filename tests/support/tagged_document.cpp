/*
 * Writes a tagged PDF in memory by handing out object numbers first and filling in each object
 * once the numbers it names are known. taggedPdf goes through the pages, collecting references to
 * pages, paragraphs and spans, and writes the shared objects last because they list those
 * references. The page streams stay in a list of their own, numbered after everything else, so the
 * same objects can be written plain or packed. The word function feeds both the streams and
 * taggedPageWords, which keeps the expected text in step with the drawn one.
 */
#include "support/tagged_document.h"

#include "support/document_fixtures.h"

#include <QList>

#include <algorithm>

#include <zlib.h>

namespace fw::test {

namespace {

// These go unescaped into PDF strings in parentheses, so they must hold no parenthesis or
// backslash.
const char* const kCourseWords[] = {"reading", "chapters", "and",   "problem", "sets",
                                    "lecture", "seminar",  "essay", "due",     "Friday"};

QByteArray word(int page, int span)
{
    if (span == 0)
        return "Week";
    if (span == 1)
        return QByteArray::number(page + 1);
    // The index is not shifted for the first two spans, so page 0 begins "Week 1 and problem
    // sets", and span 10 wraps round to "reading".
    return kCourseWords[span % std::size(kCourseWords)];
}

QByteArray reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// Content streams are compressed, as the writer compresses them.
QByteArray compressed(const QByteArray& plain)
{
    // compressBound gives the largest size the result can need; compress then overwrites size with
    // the real length, to which the buffer is cut.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray bytes(qsizetype(size), '\0');
    if (compress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                 uLong(plain.size()))
        != Z_OK)
        return {};
    bytes.truncate(qsizetype(size));
    return bytes;
}

// The objects every document has; each page's objects follow them, and
// the pages' contents (streams, which cannot be packed) come last.
enum : int { Catalog = 1, PageTree, StructureRoot, PageIndex, DocumentElement, Font, FirstOfPages };

} // namespace

QByteArray taggedPdf(const TaggedDocument& document)
{
    // Rounds up so that a part-filled last row counts: 25 spans in 10 columns make (25 + 9) / 10 =
    // 3 rows. There must be at least one column.
    const int rows = (document.spansPerPage + document.columns - 1) / document.columns;
    const double pitch = 780.0 / rows;
    // The type shrinks once rows lie closer than 11.25 points, which is from 70 rows on.
    const double fontSize = std::min(9.0, pitch * 0.8);
    // A page, a paragraph for each row and an element for each span.
    const int objectsOfPage = 1 + rows + document.spansPerPage;
    // Two pages of 25 spans in 10 columns take 29 objects each, so the streams start at 7 + 2 * 29
    // = 65. The loop below must use up exactly that many numbers, or the references to the streams
    // would point elsewhere.
    const int firstContents = FirstOfPages + document.pages * objectsOfPage;
    QList<QByteArray> objects(firstContents - 1);
    QList<QByteArray> contents;
    // PDF numbers objects from 1 and the list counts from 0. All slots exist beforehand because a
    // paragraph is written after its spans.
    const auto object = [&objects](int number) -> QByteArray& { return objects[number - 1]; };
    QByteArrayList pages;
    QByteArrayList pageIndex;
    QByteArrayList paragraphs;
    int next = FirstOfPages;
    for (int page = 0; page < document.pages; ++page) {
        const int pageNumber = next++;
        pages << reference(pageNumber);
        QByteArray content;
        QByteArrayList spansOfPage;
        for (int row = 0; row < rows; ++row) {
            const int paragraph = next++;
            paragraphs << reference(paragraph);
            QByteArrayList kids;
            for (int column = 0; column < document.columns; ++column) {
                const int span = row * document.columns + column;
                if (span >= document.spansPerPage)
                    break;
                const int element = next++;
                kids << reference(element);
                // A reader finds a span's element by using its MCID as an index into the page's
                // array, so the elements must be added in span order from 0.
                spansOfPage << reference(element);
                object(element) = "<</Type/StructElem/S/Span/P " + reference(paragraph) + "/Pg " + reference(pageNumber)
                    + "/K " + QByteArray::number(span) + ">>";
                const double x = 40 + column * 515.0 / document.columns;
                // PDF measures y upwards from the bottom of the page, so later rows get smaller
                // values; the last one stays above 30.
                const double y = 810 - row * pitch;
                content += "/Span<</MCID " + QByteArray::number(span) + ">>BDC\nBT /F1 "
                    + QByteArray::number(fontSize, 'f', 1) + " Tf " + QByteArray::number(x, 'f', 1) + ' '
                    + QByteArray::number(y, 'f', 1) + " Td (" + word(page, span) + ") Tj ET\nEMC\n";
            }
            object(paragraph) = "<</Type/StructElem/S/P/P " + reference(DocumentElement) + "/Pg "
                + reference(pageNumber) + "/K[" + kids.join(' ') + "]>>";
        }
        const QByteArray data = compressed(content);
        object(pageNumber) = "<</Type/Page/Parent " + reference(PageTree) + "/Resources<</Font<</F1 " + reference(Font)
            + ">>>>/MediaBox[0 0 595 842]/StructParents " + QByteArray::number(page) + "/Contents "
            + reference(firstContents + page) + ">>";
        contents << "<</Length " + QByteArray::number(data.size()) + "/Filter/FlateDecode>>\nstream\n" + data
                + "\nendstream";
        // The key here must equal the page's /StructParents number.
        pageIndex << QByteArray::number(page) + '[' + spansOfPage.join(' ') + ']';
    }
    object(Catalog) = "<</Type/Catalog/Pages " + reference(PageTree) + "/StructTreeRoot " + reference(StructureRoot)
        + "/MarkInfo<</Marked true>>/Lang(en-GB)>>";
    object(PageTree) = "<</Type/Pages/Kids[" + pages.join(' ') + "]/Count " + QByteArray::number(document.pages) + ">>";
    object(StructureRoot) = "<</Type/StructTreeRoot/ParentTree " + reference(PageIndex) + "/K["
        + reference(DocumentElement) + "]>>";
    object(PageIndex) = "<</Nums[" + pageIndex.join('\n') + "]>>";
    object(DocumentElement) = "<</Type/StructElem/S/Document/P " + reference(StructureRoot) + "/K["
        + paragraphs.join(' ') + "]>>";
    object(Font) = "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>";
    // Appending the streams puts them at the positions their numbers, counted from firstContents,
    // call for.
    if (!document.packed)
        return rawPdf(objects + contents);
    PackedPdf packed;
    packed.packed = objects;
    packed.plain = contents;
    return packedPdf(packed);
}

QStringList taggedPageWords(const TaggedDocument& document, int page)
{
    QStringList words;
    for (int span = 0; span < document.spansPerPage; ++span)
        words << QString::fromLatin1(word(page, span));
    return words;
}

} // namespace fw::test
