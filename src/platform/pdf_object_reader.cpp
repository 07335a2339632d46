#include "platform/pdf_object_reader.h"

#include "platform/pdf_stream_extent.h"
#include "platform/pdf_stream_filters.h"

#include <algorithm>
#include <string>

namespace fw {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// qpdf's header: "%PDF-" and a version of digits, a point and digits.
bool qpdfHeaderAt(const QByteArray& bytes, qsizetype at)
{
    qsizetype p = at + 5;
    if (p >= bytes.size() || !isDigit(bytes[p]))
        return false;
    while (p < bytes.size() && isDigit(bytes[p]))
        ++p;
    return p + 1 < bytes.size() && bytes[p] == '.' && isDigit(bytes[p + 1]);
}

// Where the libraries count offsets from: qpdf from the first proper
// "%PDF-" header that starts within the first kilobyte (from the first
// byte when there is none), the PDF library from the first "%PDF" up to a
// kilobyte in. No writer puts anything before the header.
qsizetype headerOffset(const QByteArray& bytes)
{
    const qsizetype pdfium = bytes.left(1024 + 4).indexOf("%PDF");
    qsizetype qpdf = 0;
    for (qsizetype at = bytes.indexOf("%PDF-"); at >= 0 && at < 1024; at = bytes.indexOf("%PDF-", at + 1)) {
        if (qpdfHeaderAt(bytes, at)) {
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

PdfObjectReader::PdfObjectReader(const QByteArray& bytes)
    : m_document(bytes.mid(headerOffset(bytes)))
    , m_view(m_document.constData(), std::size_t(m_document.size()))
    , m_size(m_document.size())
    , m_input(std::make_shared<BufferInputSource>("document", std::string(m_view)))
{
    m_context.setLogger(silentQpdfLogger());
    m_context.setSuppressWarnings(true);
    m_context.emptyPDF();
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

QPDFObjectHandle PdfObjectReader::object()
{
    bool empty = false;
    try {
        return QPDFObjectHandle::parse(m_input, "object", m_tokenizer, empty, nullptr, &m_context);
    } catch (const std::exception&) {
        refusePdf();
    }
}

long long PdfObjectReader::measureStream(QPDFObjectHandle values, long long afterKeyword, DecodedByteBudget& budget)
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
    long long most = 0;
    for (const StreamExtent& extent : streamExtents(m_view, afterKeyword, length)) {
        m_bytesMeasured += extent.end - extent.start;
        const std::string data(m_view.substr(std::size_t(extent.start), std::size_t(extent.end - extent.start)));
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m_context, data);
        stream.replaceDict(values);
        const std::size_t before = budget.spent();
        if (decodeIntoBudget(stream, budget, FilterReferences::Unresolvable) != StreamDecoding::WithinBudget)
            refusePdf();
        most = std::max(most, static_cast<long long>(budget.spent() - before));
    }
    return most;
}

} // namespace fw
