#pragma once

// A look at a PDF's cross-reference sections before any library reads the
// file.
//
// Both PDF libraries start from "startxref" at the end of the file (the PDF
// library also from the section behind a linearized file's first object),
// and follow each section's /Prev, and a hybrid file's /XRefStm, to the
// sections before. qpdf inflates a cross-reference stream in full before it
// looks at what it holds, so a kilobyte can make it take gigabytes; the PDF
// library does the same, and merges each section into those before in time
// that grows with the square of their number.
//
// The walk reads every section either library can reach, as each of them
// reads it: offsets from the PDF header, a table's entries as fixed 20-byte
// records and as lines, a stream's data from wherever either library
// starts it to wherever either can end it. It decodes each stream into a
// counter that stops at a budget, and counts the sections and the objects
// they declare. What it cannot read as the libraries will (a real where an
// offset or a length belongs, a reference where it cannot follow, predictor
// rows past a bound, a filter it cannot undo) it refuses: it cannot say
// what that costs them.
//
// The walk's own cost is bounded too, whatever the file holds: everything
// it passes over to find the sections (every token, line, run of white
// space or comments, and search for a keyword) is counted against a budget
// of a few times the file's size, and every dictionary it reads is counted
// out before it is built (pdf_object_reader.h).
//
// A place that holds no section at all (a damaged file) is left to the
// libraries, which then rebuild the sections by scanning the file. What
// they build as they open a file, through the sections or so rebuilt (the
// catalog, the page tree, the encryption and information dictionaries,
// what the pages use, a trailer found by scanning), is counted out by the
// walk where it lies, before either library reads the file: every object
// of the file, every dictionary after "trailer", and every object packed
// in an object stream stored unencrypted.

#include <QByteArray>

#include <cstddef>

namespace fw {

// The most sections a document is opened with: one per incremental update,
// and a document edited or signed a few times holds a handful.
inline constexpr int kMostCrossReferenceSections = 10000;
// More objects than a document of the accepted sizes and page counts holds.
inline constexpr long long kMostPdfObjects = 1'000'000;
// qpdf holds an object stream's whole decoded contents when it reads an
// object packed there, and a few hundred kilobytes can inflate to
// gigabytes: all object streams together may decode to no more than any
// document's do.
inline constexpr std::size_t kMostPackedBytes = 128 * 1024 * 1024;

// False when the sections declare more objects than any document holds,
// when their streams decode to more than such tables take, when the chain
// has more sections than the most, when a section cannot be read as the
// libraries will read it, when finding the sections takes more reading
// than the budget allows or a dictionary would cost the libraries more than
// the most, or when an object of the file, packed or not, exceeds the
// bounds of one object or all of them the budget of their reader.
bool crossReferenceChainWithinBounds(const QByteArray& bytes);

} // namespace fw
