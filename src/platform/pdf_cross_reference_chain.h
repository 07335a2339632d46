#pragma once

// A look at a PDF's chain of cross-reference sections before any library
// reads the file.
//
// Both PDF libraries start where "startxref" at the end of the file points
// and follow each section's /Prev to the one before. qpdf inflates a
// cross-reference stream in full before it looks at what it holds, so a
// kilobyte can make it take gigabytes; and the PDF library merges each
// section into those before, in time that grows with the square of their
// number. This check walks the same chain with qpdf's parser, decodes each
// cross-reference stream into a counter that stops at a budget, and counts
// the sections and the objects they declare.
//
// A chain it cannot follow (a damaged file, which the libraries rebuild by
// scanning the objects) is left to them, and to the limits of the child
// that reads documents (limited_child.h).

#include <QByteArray>

namespace fw {

// The most sections a document is opened with: one per incremental update,
// and a document edited or signed a few times holds a handful.
inline constexpr int kMostCrossReferenceSections = 10000;
// More objects than a document of the accepted sizes and page counts holds.
inline constexpr long long kMostPdfObjects = 1'000'000;

// False when a section of the chain declares more objects than any
// document holds, when a cross-reference stream decodes to more than such
// a table takes, or when the chain has more sections than the most.
bool crossReferenceChainWithinBounds(const QByteArray& bytes);

} // namespace fw
