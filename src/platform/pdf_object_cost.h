#pragma once

// What the PDF libraries take to build one object, counted token by token
// as a check passes over it, before either library builds it. The count
// follows what the libraries make of the tokens, not the tokens: "12 0 R"
// is one reference to both, a dictionary's key is an entry in a map beside
// the name, and a closing bracket builds nothing. Compiled as C++17, as
// qpdf's headers are.

#include "platform/qpdf_quiet.h"

#include <qpdf/QPDFTokenizer.hh>

#include <vector>

namespace fw {

// The bytes each value takes in the library that builds it dearest, qpdf
// (the PDF library takes a fifth to a half as much), as the reading child
// holds them at its peak with a million of one kind in a page both
// libraries build, rounded up. Processor time goes the same way, about a
// microsecond for every hundred bytes: 2.3 s for a million numbers.
namespace pdf_value_bytes {
// A number (247), true or false (250), null (under 50).
inline constexpr long long kNumber = 256;
// A real, a name or a short string (277 to 288). A long string costs its
// bytes besides, which the file's size bounds.
inline constexpr long long kText = 288;
// An array or a dictionary, before what it holds (295 to 309).
inline constexpr long long kContainer = 320;
// "n g R": 331 when each names another object, which qpdf enters in its
// table of objects; 58 when all name the same one. (The PDF library also
// builds the objects a page names, each counted where it lies.)
inline constexpr long long kReference = 336;
// A dictionary's entry beside its key and value: a name and a number as a
// pair take 672 to 812.
inline constexpr long long kEntry = 288;
} // namespace pdf_value_bytes

// What one object may cost the libraries: an array of 131,070 numbers or
// of 99,863 references. That holds a cross-reference stream's /Index of
// 65,000 runs, and the page index of a tagged document of 136 pages of 730
// marked spans, which writers make as one object; far more than any
// trailer, page or font a writer makes.
inline constexpr long long kMostObjectBytes = 32LL * 1024 * 1024;

class PdfObjectCost {
public:
    // Counts the object's next token.
    void add(const QPDFTokenizer::Token& token);
    // Counts the numbers still held at the object's end.
    void finish() { releaseHeldNumbers(); }
    // What the object's values read so far cost, but for up to two numbers
    // held in case a reference's "R" follows them.
    long long bytes() const { return m_bytes; }

private:
    struct Container {
        bool dictionary;
        // qpdf takes a dictionary's items as key and value by turns; an
        // item that is no name where a key belongs gets a key qpdf makes up.
        bool keyNext;
    };

    void value(long long bytes, bool name = false);
    void releaseHeldNumbers();

    long long m_bytes = 0;
    int m_heldNumbers = 0;
    std::vector<Container> m_open;
};

} // namespace fw
