#pragma once

// A tagged PDF drawn as LibreOffice writes one when it exports a document
// with its structure: every run of text a marked-content span with a
// structure element of its own, each row of runs a paragraph, and the
// structure's page index (/ParentTree) one flat object naming the element
// of every span of every page, << /Nums [0 [r r ...] 1 [...] ...] >>. A
// table or mixed formatting makes hundreds of such spans a page.

#include <QByteArray>
#include <QStringList>

namespace fw::test {

struct TaggedDocument {
    int pages = 1;
    int spansPerPage = 1;
    // Spans laid out a row, as the cells of a table are.
    int columns = 10;
    // Every object but the pages' contents packed in an object stream, as
    // writers of PDF 1.5 pack them.
    bool packed = false;
};

QByteArray taggedPdf(const TaggedDocument& document);

// The words of page `page` (from 0) in reading order, a span each: "Week",
// the page's number from 1, then course words.
QStringList taggedPageWords(const TaggedDocument& document, int page);

} // namespace fw::test
