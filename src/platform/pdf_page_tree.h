#pragma once

// A look at a PDF's page tree before the PDF library reads it.
//
// The library follows a page tree whose nodes lead back to themselves either
// for ever (when the tree counts pages) or into a document with no pages at
// all, so a broken file would hang a reader or pass for an empty one. The
// tree is read with qpdf, which finds objects as the library does: through
// the cross-reference (rebuilt when damaged), inside object streams under
// any filter, with indirect arrays resolved.

#include <QByteArray>

namespace fw {

enum class PdfPageTree {
    // Every node of the tree is reached once from the catalog.
    Sound,
    // A node is reached a second time (its kids lead back to one of its
    // ancestors, or it is the kid of two parents), a node with kids lies
    // deeper than the library descends, the file holds more objects than
    // any document does, a packed object exceeds the bounds of one, or it
    // cannot be read as a PDF at all.
    Broken,
    // Encrypted with a password we do not have: the tree cannot be seen,
    // and the library, which cannot open the pages either, says so.
    Locked,
};

// Reads the tree without following it for ever: each node is expanded once,
// and no more kids are visited than the file has bytes. Every object packed
// in an object stream that the cross-reference lists is counted out
// (pdf_object_reader.h) before the tree is read; what qpdf builds as it
// opens the file is counted by the walk of the cross-references
// (pdf_cross_reference_chain.h), which is to run first.
PdfPageTree checkPdfPageTree(const QByteArray& bytes);

} // namespace fw
