#pragma once

// A PDF's objects read where they lie, one at a time, following no
// reference: what a library finds at an offset before it has a
// cross-reference to resolve anything through. The PDF checks use it to
// look at what the libraries would read before either reads it. Offsets
// count from the PDF header, as both libraries count them. Compiled as
// C++17, as qpdf's headers are.
//
// What a check reads this way is bounded by the file, whatever the file
// holds: every byte that the reader or its caller passes over (a token, the
// white space and comments before it, a line, a search for a keyword, a
// stream's data) is counted against one budget of a few times the file's
// size, and an object is counted out before qpdf builds it, so that one
// costing the libraries more than any writer's object (pdf_object_cost.h),
// or nested deeper than any writer nests, is refused instead of built.

#include "platform/pdf_object_cost.h"
#include "platform/qpdf_quiet.h"

#include <QByteArray>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <memory>
#include <string_view>
#include <vector>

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

// The PDF library stops reading at 64 levels, qpdf at 500; writers nest a
// trailer's encryption filters three or four deep.
inline constexpr int kDeepestObjectNesting = 32;
// The most tokens one reader reads: a token costs qpdf's tokenizer what a
// few dozen bytes of a plain scan do. The sections of 10,000 updates, each
// table read as records and as lines and each dictionary counted out and
// then parsed, take 250,000 to 600,000; 4,000,000 take well under a second.
inline constexpr long long kMostTokensRead = 4'000'000;
// Names are 127 bytes at most, and the longest strings in such objects (an
// /ID, encryption keys, a document title) a few hundred. (Other objects
// hold longer ones, a signature's contents tens of kilobytes; a long
// string costs the libraries no more than its bytes.)
inline constexpr std::size_t kLongestObjectToken = 64 * 1024;

// What a reader reads: a file, whose offsets count from its PDF header, or
// the decoded data of an object stream, whose offsets count from its
// first byte.
enum class PdfBytes { Document, ObjectStream };

class PdfObjectReader {
public:
    // Refuses a file whose header the two libraries find in different
    // places: each would count every offset from its own.
    explicit PdfObjectReader(const QByteArray& bytes, PdfBytes kind = PdfBytes::Document);

    std::string_view bytes() const { return m_view; }
    long long size() const { return m_size; }

    // Counts bytes passed over against the budget: four times the file and
    // 64 KB. A sound file's sections and objects lie apart and each is read
    // a few times at most; only parts made to overlap, or runs that every
    // section's reading crosses, would make a check read them over and
    // over. Refuses the file past the budget.
    void charge(long long bytes);
    // Counts tokens read by another reader (of the data of a stream of
    // this file) against this one's most. Refuses the file past it.
    void chargeTokens(long long tokens);
    long long tokensRead() const { return m_tokens; }

    void seek(long long offset) { m_input->seek(offset, SEEK_SET); }
    long long tell() { return m_input->tell(); }
    // Where the token read last starts.
    long long lastTokenStart() { return m_input->getLastOffset(); }
    // The next token, charged with the white space and comments before it.
    QPDFTokenizer::Token next();

    // "number generation obj", after its first token; refuses an object
    // whose numbers the libraries read differently.
    bool objectHeader(const QPDFTokenizer::Token& first);
    // The object here (a null one when there is none), counted out before
    // qpdf builds it: refuses one costing more than kMostObjectBytes,
    // nested deeper than kDeepestObjectNesting, holding a token longer than
    // kLongestObjectToken, or whose brackets close out of turn (each
    // library reads those its own way). Refuses what qpdf gives up on,
    // which the PDF library may still read (a number too long for qpdf,
    // say).
    QPDFObjectHandle object();
    // The object here counted out token by token as object() counts it,
    // without building it, a token of up to `longestToken` bytes allowed in
    // it (any, for 0): where it ends. Refuses it past the bounds; the
    // reader comes back to where the object starts.
    long long countObject(std::size_t longestToken);

    // The stream whose dictionary `values` was read, with "stream" ending
    // at afterKeyword: the most either library decodes it to, counted into
    // `budget`. Refuses a stream past the budget, or one whose decoding
    // cannot be measured (pdf_stream_filters.h); a /Length given by
    // reference is taken as reaching as far as it can (pdf_stream_extent.h).
    // The searches for the data's ends and the data are charged. Given
    // `kept`, what each extent decodes to is kept there too.
    long long measureStream(QPDFObjectHandle values, long long afterKeyword, DecodedByteBudget& budget,
                            std::vector<QByteArray>* kept = nullptr);

private:
    QPDFTokenizer::Token read(std::size_t longest);

    QByteArray m_document;
    std::string_view m_view;
    long long m_size;
    // The document's own bytes, which qpdf reads in place.
    Buffer m_buffer;
    std::shared_ptr<BufferInputSource> m_input;
    long long m_mostBytesScanned;
    long long m_bytesScanned = 0;
    long long m_tokens = 0;
    QPDFTokenizer m_tokenizer;
    // Where the objects read live; it holds nothing, so no reference in
    // them leads anywhere.
    QPDF m_context;
};

// The objects packed in an object stream whose dictionary is `values` and
// whose decoded data is `decoded`, each counted out (PdfObjectReader::
// countObject) at the offset the stream's header gives it, as both
// libraries read the header: pairs of object number and offset up to /N
// of them, stopping at the first that is not. A header of objects that
// overlap has the same bytes read again and again, which the reader's
// budget stops. The tokens read are charged to `file`, the reader of the
// file the stream belongs to, so that the objects of all its streams
// together are bounded as its own are. Refuses as the reader does.
void countPackedObjects(const QByteArray& decoded, QPDFObjectHandle values, PdfObjectReader& file);

} // namespace fw
