#pragma once

// Decoding the streams that the PDF libraries themselves decode while they
// open a file (cross-reference streams, object streams, a linearized file's
// hint stream), into a counter, before either library sees the file.
//
// A stream is only measured when every value its decoding depends on is
// read here as the libraries will read it: one library truncates a real
// /Columns 12.5 where the other skips the predictor, and a reference can be
// resolved by a library through objects the caller cannot see. And the
// predictor's rows are bounded first, since qpdf allocates two rows of
// /Columns × /Colors × /BitsPerComponent bits before it decodes a byte.
// Compiled as C++17, as qpdf's headers are.

#include "platform/qpdf_quiet.h"

#include <QByteArray>

#include <qpdf/QPDFObjectHandle.hh>

namespace fw {

// The widest predicted row of the streams measured here. Their rows are
// cross-reference entries of a few bytes, or the rows of an object stream
// a writer chose to predict; the widest rows of any picture in a document
// (tens of thousands of pixels of four 16-bit colours) are a few hundred
// kilobytes. A mebibyte keeps a margin over all of them, and two such rows
// cost a library nothing.
inline constexpr long long kWidestPredictorRow = 1LL << 20;

// Whether references inside the stream's dictionary lead anywhere for the
// caller: a check holding the whole document resolves them as the
// libraries do; a check reading one object at a time cannot.
enum class FilterReferences { Resolved, Unresolvable };

enum class StreamDecoding {
    // Decoded (or failed to decode, as it does for the libraries) within
    // the budget.
    WithinBudget,
    // Decodes to more than the budget allows.
    PastBudget,
    // Its decoding cannot be measured here: a filter this check cannot
    // undo, a parameter that is not a plain integer, a reference it cannot
    // resolve, or predictor rows wider than kWidestPredictorRow.
    Unmeasurable,
};

// Decodes `stream` (whose dictionary and data are the ones the libraries
// read) into `budget`, keeping none of it, or, given `kept`, keeping there
// what it decodes within the budget.
StreamDecoding decodeIntoBudget(QPDFObjectHandle stream, DecodedByteBudget& budget, FilterReferences references,
                                QByteArray* kept = nullptr);

} // namespace fw
