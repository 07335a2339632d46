#pragma once

// A PDF's objects read where they lie, one at a time, following no
// reference: what a library finds at an offset before it has a
// cross-reference to resolve anything through. The PDF checks use it to
// look at what the libraries would read before either reads it. Offsets
// count from the PDF header, as both libraries count them. Compiled as
// C++17, as qpdf's headers are.

#include "platform/qpdf_quiet.h"

#include <QByteArray>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <memory>
#include <string_view>

namespace fw {

// Thrown where the reader cannot say what the libraries will make of the
// bytes, and so what they will cost.
struct PdfUnbounded {};

[[noreturn]] void refusePdf();

// A number as the libraries read it where an offset or a count belongs.
struct PdfNumber {
    enum class Kind {
        Integer,
        // No number to either library.
        None,
        // A number to the PDF library, read differently or not at all by
        // qpdf: a real (truncated by the one, refused by the other), a word
        // of digits, signs and points, or an integer too long for either.
        Unreadable,
    };
    Kind kind = Kind::None;
    long long value = 0;
};
PdfNumber pdfNumber(const QPDFTokenizer::Token& token);

class PdfObjectReader {
public:
    // Refuses a file whose header the two libraries find in different
    // places: each would count every offset from its own.
    explicit PdfObjectReader(const QByteArray& bytes);

    std::string_view bytes() const { return m_view; }
    long long size() const { return m_size; }

    void seek(long long offset) { m_input->seek(offset, SEEK_SET); }
    long long tell() { return m_input->tell(); }
    // Where the token read last starts.
    long long lastTokenStart() { return m_input->getLastOffset(); }
    QPDFTokenizer::Token next() { return m_tokenizer.readToken(m_input, "object", true, 64); }

    // "number generation obj", after its first token; refuses an object
    // whose numbers the libraries read differently.
    bool objectHeader(const QPDFTokenizer::Token& first);
    // The object here (a null one when there is none). Refuses what qpdf
    // gives up on, which the PDF library may still read (a number too long
    // for qpdf, say).
    QPDFObjectHandle object();

    // The stream whose dictionary `values` was read, with "stream" ending
    // at afterKeyword: the most either library decodes it to, counted into
    // `budget`. Refuses a stream past the budget, or one whose decoding
    // cannot be measured (pdf_stream_filters.h); a /Length given by
    // reference is taken as reaching as far as it can (pdf_stream_extent.h).
    long long measureStream(QPDFObjectHandle values, long long afterKeyword, DecodedByteBudget& budget);
    // Bytes the streams measured so far covered.
    long long bytesMeasured() const { return m_bytesMeasured; }

private:
    QByteArray m_document;
    std::string_view m_view;
    long long m_size;
    std::shared_ptr<BufferInputSource> m_input;
    long long m_bytesMeasured = 0;
    QPDFTokenizer m_tokenizer;
    // Where the objects read live; it holds nothing, so no reference in
    // them leads anywhere.
    QPDF m_context;
};

} // namespace fw
