#pragma once

// Where the data of a stream lies, as each PDF library finds it.
//
// After the keyword "stream" qpdf starts the data behind one line end, or
// at once when something else follows; the PDF library starts it on the
// next line. A /Length that does not end on "endstream" sends both looking
// for the first "endstream" or "endobj", each by its own rule; a length
// given by reference can be resolved to any length that ends on one. The
// extents here take in every one of those, so that whatever is measured
// over them is at least what either library decodes: a decoder's output
// for the first bytes of its input is the first part of its output for all
// of it.

#include <string_view>
#include <vector>

namespace fw {

// How a stream's dictionary gives its /Length.
struct DeclaredLength {
    enum class Kind {
        // A plain integer.
        Direct,
        // A reference to an object holding it.
        Indirect,
        // None at all.
        Missing,
    };
    Kind kind = Kind::Missing;
    long long value = 0;
};

// [start, end) in the document.
struct StreamExtent {
    long long start = 0;
    long long end = 0;
};

// `document` from the PDF header on (offset 0 where the libraries' offsets
// start), `afterKeyword` just behind "stream". One extent for each place
// the data can start, reaching as far as a library can take it from there;
// none when no library finds where the data ends, and reads no stream.
// Adds to `scanned` every byte its searches passed over, found or not, for
// the caller to count against its budget.
std::vector<StreamExtent> streamExtents(std::string_view document, long long afterKeyword, DeclaredLength length,
                                        long long& scanned);

} // namespace fw
