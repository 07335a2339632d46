#pragma once

// A look at a PDF's page tree before the PDF library reads it.
//
// The library follows a page tree whose nodes lead back to themselves either
// for ever (when the tree counts pages) or into a document with no pages at
// all, so a broken file would hang a reader or pass for an empty one. This
// walks the tree as the file's plain objects and its object streams give
// it (uncompressed or Flate-compressed ones, inflated within a bound);
// objects it cannot see (in streams coded otherwise or encrypted) end that
// branch, so only a loop that is really there is reported.

#include <QByteArray>

namespace fw {

// True when a page tree node of the document is reached a second time from
// the catalog's page tree: its kids lead back to one of its ancestors, or a
// node is listed as the kid of two parents.
bool pdfPageTreeLoops(const QByteArray& bytes);

} // namespace fw
