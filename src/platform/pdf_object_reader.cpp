#include "platform/pdf_object_reader.h"

#include "platform/pdf_characters.h"
#include "platform/pdf_stream_extent.h"
#include "platform/pdf_stream_filters.h"

#include <QByteArrayView>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace fw {

namespace {

// Where the libraries look for the header.
constexpr qsizetype kHeaderWindow = 1024;

// qpdf's header: "%PDF-" and a version of digits, a point and digits, on
// the line of up to a kilobyte that qpdf reads from it.
bool qpdfHeaderAt(QByteArrayView bytes, qsizetype at)
{
    const qsizetype end = std::min(bytes.size(), at + kHeaderWindow);
    qsizetype p = at + 5;
    if (p >= end || !isPdfDigit(bytes[p]))
        return false;
    while (p < end && isPdfDigit(bytes[p]))
        ++p;
    return p + 1 < end && bytes[p] == '.' && isPdfDigit(bytes[p + 1]);
}

// Where the libraries count offsets from: qpdf from the first proper
// "%PDF-" header that starts within the first kilobyte (from the first
// byte when there is none), the PDF library from the first "%PDF" up to a
// kilobyte in. No writer puts anything before the header.
qsizetype headerOffset(const QByteArray& bytes)
{
    const QByteArrayView head = QByteArrayView(bytes).first(std::min(bytes.size(), 2 * kHeaderWindow));
    const qsizetype pdfium = head.first(std::min(head.size(), kHeaderWindow + 4)).indexOf("%PDF");
    qsizetype qpdf = 0;
    for (qsizetype at = head.indexOf("%PDF-"); at >= 0 && at < kHeaderWindow; at = head.indexOf("%PDF-", at + 1)) {
        if (qpdfHeaderAt(head, at)) {
            qpdf = at;
            break;
        }
    }
    if (pdfium != qpdf)
        refusePdf();
    return qpdf;
}

} // namespace

void refusePdf()
{
    throw PdfUnbounded{};
}

PdfNumber pdfNumber(const QPDFTokenizer::Token& token)
{
    const std::string& text = token.getValue();
    switch (token.getType()) {
    case QPDFTokenizer::tt_integer:
        try {
            return {PdfNumber::Kind::Integer, std::stoll(text)};
        } catch (const std::exception&) {
            return {PdfNumber::Kind::Unreadable};
        }
    case QPDFTokenizer::tt_real:
        return {PdfNumber::Kind::Unreadable};
    case QPDFTokenizer::tt_word:
        if (!text.empty() && text.find_first_not_of("0123456789+-.") == std::string::npos)
            return {PdfNumber::Kind::Unreadable};
        return {};
    default:
        return {};
    }
}

PdfObjectReader::PdfObjectReader(const QByteArray& bytes, PdfBytes kind)
    : m_document(kind == PdfBytes::Document ? bytes.mid(headerOffset(bytes)) : bytes)
    , m_view(m_document.constData(), std::size_t(m_document.size()))
    , m_size(m_document.size())
    // Read, never written: qpdf's buffer only borrows the bytes.
    , m_buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(m_document.constData())), std::size_t(m_size))
    , m_input(std::make_shared<BufferInputSource>("document", &m_buffer))
    , m_mostBytesScanned(4 * m_size + 65536)
{
    m_context.setLogger(silentQpdfLogger());
    m_context.setSuppressWarnings(true);
    m_context.emptyPDF();
}

void PdfObjectReader::charge(long long bytes)
{
    m_bytesScanned += std::max(0LL, bytes);
    if (m_bytesScanned > m_mostBytesScanned)
        refusePdf();
}

void PdfObjectReader::chargeTokens(long long tokens)
{
    m_tokens += std::max(0LL, tokens);
    if (m_tokens > kMostTokensRead)
        refusePdf();
}

QPDFTokenizer::Token PdfObjectReader::read(std::size_t longest)
{
    // A run of one-byte tokens costs the tokenizer far more than its bytes.
    chargeTokens(1);
    const long long from = tell();
    // The white space and comments qpdf skips before a token.
    const long long at = pastWhiteSpaceAndComments(m_view, from, isQpdfWhiteSpace);
    if (at != from)
        seek(at);
    QPDFTokenizer::Token token = m_tokenizer.readToken(m_input, "object", true, longest);
    charge(tell() - from);
    return token;
}

QPDFTokenizer::Token PdfObjectReader::next()
{
    // Longer than any keyword or number the checks look for.
    return read(64);
}

bool PdfObjectReader::objectHeader(const QPDFTokenizer::Token& first)
{
    const PdfNumber number = pdfNumber(first);
    const PdfNumber generation = pdfNumber(next());
    // Without "obj" neither library reads an object here, whatever the
    // numbers before it are.
    if (!next().isWord("obj"))
        return false;
    for (const PdfNumber each : {number, generation}) {
        if (each.kind == PdfNumber::Kind::Unreadable)
            refusePdf();
        if (each.kind == PdfNumber::Kind::None)
            return false;
    }
    return true;
}

long long PdfObjectReader::countObject(std::size_t longestToken)
{
    using Type = QPDFTokenizer::token_type_e;
    const long long start = tell();
    // The brackets still open, the innermost last. qpdf takes one closing
    // the other kind, or a brace, for a null and reads on; the PDF library
    // reads each its own way.
    std::vector<Type> open;
    PdfObjectCost cost;
    do {
        const QPDFTokenizer::Token token = read(longestToken);
        const Type type = token.getType();
        if (type == Type::tt_bad && longestToken > 0 && token.getRawValue().size() >= longestToken)
            refusePdf();
        if (type == Type::tt_array_open || type == Type::tt_dict_open) {
            if (int(open.size()) >= kDeepestObjectNesting)
                refusePdf();
            open.push_back(type);
        } else if (!open.empty()) {
            if (type == Type::tt_array_close || type == Type::tt_dict_close) {
                const Type opening = type == Type::tt_array_close ? Type::tt_array_open : Type::tt_dict_open;
                if (open.back() != opening)
                    refusePdf();
                open.pop_back();
            } else if (type == Type::tt_brace_open || type == Type::tt_brace_close) {
                refusePdf();
            }
        }
        cost.add(token);
        if (cost.bytes() > kMostObjectBytes)
            refusePdf();
        // The end of the file ends every object: qpdf reads it as none.
    } while (!open.empty() && tell() < m_size);
    cost.finish();
    if (cost.bytes() > kMostObjectBytes)
        refusePdf();
    const long long end = tell();
    seek(start);
    return end;
}

QPDFObjectHandle PdfObjectReader::object()
{
    const long long start = tell();
    const long long tokens = m_tokens;
    countObject(kLongestObjectToken);
    bool empty = false;
    QPDFObjectHandle parsed;
    try {
        parsed = QPDFObjectHandle::parse(m_input, "object", m_tokenizer, empty, nullptr, &m_context);
    } catch (const std::exception&) {
        refusePdf();
    }
    // qpdf read the object's bytes and tokens again, and built a value of
    // each token.
    charge(tell() - start);
    chargeTokens(m_tokens - tokens);
    return parsed;
}

long long PdfObjectReader::measureStream(QPDFObjectHandle values, long long afterKeyword, DecodedByteBudget& budget,
                                         std::vector<QByteArray>* kept)
{
    DeclaredLength length;
    if (QPDFObjectHandle declared = values.getKey("/Length"); isWritten(declared)) {
        if (declared.isIndirect())
            length.kind = DeclaredLength::Kind::Indirect;
        else if (declared.isInteger())
            length = {DeclaredLength::Kind::Direct, declared.getIntValue()};
        else
            // A real: truncated by the one library, refused by the other.
            refusePdf();
    }
    long long scanned = 0;
    const std::vector<StreamExtent> extents = streamExtents(m_view, afterKeyword, length, scanned);
    charge(scanned);
    long long most = 0;
    for (std::size_t each = 0; each < extents.size(); ++each) {
        const StreamExtent& extent = extents[each];
        // Both libraries usually take the same bytes: decoded once.
        if (each > 0 && extent.start == extents[each - 1].start && extent.end == extents[each - 1].end)
            continue;
        charge(extent.end - extent.start);
        // The data where it lies, borrowed as the document's bytes are.
        const auto bytes = std::size_t(extent.end - extent.start);
        auto data = std::make_shared<Buffer>(m_buffer.getBuffer() + extent.start, bytes);
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_context, data);
        stream.replaceDict(values);
        const std::size_t before = budget.spent();
        QByteArray* decoded = nullptr;
        if (kept) {
            kept->emplace_back();
            decoded = &kept->back();
        }
        if (decodeIntoBudget(stream, budget, FilterReferences::Unresolvable, decoded) != StreamDecoding::WithinBudget)
            refusePdf();
        most = std::max(most, static_cast<long long>(budget.spent() - before));
    }
    return most;
}

namespace {

// A value of an object stream's dictionary as both libraries read it: a
// plain integer.
std::optional<long long> streamInteger(QPDFObjectHandle values, const char* key)
{
    QPDFObjectHandle value = values.getKey(key);
    if (!value.isInteger())
        return std::nullopt;
    return value.getIntValue();
}

} // namespace

void countPackedObjects(const QByteArray& decoded, QPDFObjectHandle values, PdfObjectReader& file)
{
    const auto count = streamInteger(values, "/N");
    const auto first = streamInteger(values, "/First");
    if (!count || !first || *count < 0 || *first < 0)
        return;
    PdfObjectReader reader(decoded, PdfBytes::ObjectStream);
    std::vector<long long> offsets;
    for (long long each = 0; each < *count && reader.tell() < reader.size(); ++each) {
        const PdfNumber number = pdfNumber(reader.next());
        const PdfNumber offset = pdfNumber(reader.next());
        if (number.kind != PdfNumber::Kind::Integer || offset.kind != PdfNumber::Kind::Integer)
            break;
        // Outside the data, no object is read.
        if (offset.value >= 0 && offset.value < reader.size() - *first)
            offsets.push_back(*first + offset.value);
    }
    long long charged = 0;
    for (const long long offset : offsets) {
        reader.seek(offset);
        reader.countObject(0);
        file.chargeTokens(reader.tokensRead() - charged);
        charged = reader.tokensRead();
    }
    file.chargeTokens(reader.tokensRead() - charged);
}

} // namespace fw
