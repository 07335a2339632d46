#include "platform/pdf_cross_reference_chain.h"

#include "platform/qpdf_quiet.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace fw {

namespace {

// A table of the most objects, at the widest entries a writer uses.
constexpr std::size_t kMostTableBytes = std::size_t(kMostPdfObjects) * 20;
// qpdf looks for "startxref" in the last kilobyte, the PDF library a little
// further back; a file whose marker is further still is rebuilt by both.
constexpr qsizetype kEndWindow = 4096;
// Bytes of a classic table's entries.
constexpr long long kEntryBytes = 20;

struct Section {
    std::optional<long long> previous;
    // A hybrid file's cross-reference stream beside a classic table.
    std::optional<long long> stream;
    bool withinBounds = true;
};

class ChainWalk {
public:
    explicit ChainWalk(const QByteArray& bytes)
        : m_size(bytes.size())
        , m_input(std::make_shared<BufferInputSource>("document", std::string(bytes.constData(), std::size_t(bytes.size()))))
        // A sound file's sections lie apart, so the walk reads each byte at
        // most once; sections made to overlap would make it read them again
        // and again.
        , m_bytesLeft(2 * bytes.size() + 65536)
    {
        m_context.setLogger(silentQpdfLogger());
        m_context.setSuppressWarnings(true);
        m_context.emptyPDF();
    }

    std::optional<long long> start(const QByteArray& bytes)
    {
        const qsizetype marker = bytes.lastIndexOf("startxref");
        if (marker < 0 || marker < bytes.size() - kEndWindow)
            return std::nullopt;
        m_input->seek(marker + 9, SEEK_SET);
        return integer(next());
    }

    // Nothing when the section cannot be read as the libraries read it.
    std::optional<Section> section(long long offset)
    {
        if (offset < 0 || offset >= m_size)
            return std::nullopt;
        m_input->seek(offset, SEEK_SET);
        std::optional<Section> read = sectionHere();
        m_bytesLeft -= std::max<long long>(0, m_input->tell() - offset);
        return read;
    }

    bool readTooMuch() const { return m_bytesLeft < 0; }

private:
    std::optional<Section> sectionHere()
    {
        const QPDFTokenizer::Token first = next();
        if (first.isWord("xref"))
            return table();
        if (!integer(first) || !integer(next()) || !next().isWord("obj"))
            return std::nullopt;
        return stream();
    }

    QPDFTokenizer::Token next() { return m_tokenizer.readToken(m_input, "cross-reference", true, 64); }

    static std::optional<long long> integer(const QPDFTokenizer::Token& token)
    {
        if (token.getType() != QPDFTokenizer::tt_integer)
            return std::nullopt;
        try {
            return std::stoll(token.getValue());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::optional<QPDFObjectHandle> dictionary()
    {
        bool empty = false;
        QPDFObjectHandle value = QPDFObjectHandle::parse(m_input, "cross-reference", m_tokenizer, empty, nullptr, &m_context);
        if (empty || !value.isDictionary())
            return std::nullopt;
        return value;
    }

    // Subsections of "first count" and count entries, then the trailer.
    std::optional<Section> table()
    {
        while (m_input->tell() < m_size) {
            const QPDFTokenizer::Token token = next();
            if (token.isWord("trailer"))
                return trailer();
            const auto first = integer(token);
            const auto count = integer(next());
            if (!first || !count || *count < 0 || *count > (m_size - m_input->tell()) / kEntryBytes)
                return std::nullopt;
            // The entries start on the line after the header.
            m_input->findAndSkipNextEOL();
            m_input->seek(m_input->tell() + *count * kEntryBytes, SEEK_SET);
        }
        return std::nullopt;
    }

    std::optional<Section> trailer()
    {
        std::optional<QPDFObjectHandle> values = dictionary();
        if (!values)
            return std::nullopt;
        Section section = declared(*values);
        if (QPDFObjectHandle stream = values->getKey("/XRefStm"); stream.isInteger())
            section.stream = stream.getIntValue();
        return section;
    }

    // A cross-reference stream: its dictionary, then its data decoded into
    // the budget.
    std::optional<Section> stream()
    {
        std::optional<QPDFObjectHandle> values = dictionary();
        if (!values || !next().isWord("stream"))
            return std::nullopt;
        m_input->findAndSkipNextEOL();
        const long long dataStart = m_input->tell();
        QPDFObjectHandle length = values->getKey("/Length");
        // An indirect length is the libraries' to look up.
        if (!length.isInteger() || length.getIntValue() < 0 || length.getIntValue() > m_size - dataStart)
            return std::nullopt;
        Section section = declared(*values);
        std::string data(std::size_t(length.getIntValue()), '\0');
        m_input->read(data.data(), data.size());
        QPDFObjectHandle decoded = QPDFObjectHandle::newStream(&m_context, data);
        decoded.replaceDict(*values);
        DecodedByteBudget budget(kMostTableBytes);
        try {
            decoded.pipeStreamData(&budget, 0, qpdf_dl_specialized, true);
        } catch (const std::exception&) {
            // A stream that cannot be decoded is the libraries' to refuse.
        }
        if (budget.exceeded())
            section.withinBounds = false;
        return section;
    }

    static Section declared(QPDFObjectHandle values)
    {
        Section section;
        if (QPDFObjectHandle previous = values.getKey("/Prev"); previous.isInteger())
            section.previous = previous.getIntValue();
        QPDFObjectHandle size = values.getKey("/Size");
        section.withinBounds = !size.isInteger() || size.getIntValue() <= kMostPdfObjects;
        return section;
    }

    long long m_size;
    std::shared_ptr<BufferInputSource> m_input;
    long long m_bytesLeft;
    QPDFTokenizer m_tokenizer;
    QPDF m_context;
};

} // namespace

bool crossReferenceChainWithinBounds(const QByteArray& bytes)
{
    try {
        ChainWalk walk(bytes);
        std::optional<long long> next = walk.start(bytes);
        std::set<long long> visited;
        while (next) {
            // Both libraries stop at a section they have read before.
            if (!visited.insert(*next).second)
                return true;
            if (int(visited.size()) > kMostCrossReferenceSections || walk.readTooMuch())
                return false;
            const std::optional<Section> section = walk.section(*next);
            if (!section)
                return true;
            if (!section->withinBounds)
                return false;
            if (section->stream) {
                const std::optional<Section> stream = walk.section(*section->stream);
                if (stream && !stream->withinBounds)
                    return false;
            }
            next = section->previous;
        }
        return true;
    } catch (const std::exception&) {
        // What qpdf cannot parse here, the libraries rebuild or refuse.
        return true;
    }
}

} // namespace fw
