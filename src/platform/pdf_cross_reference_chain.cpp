#include "platform/pdf_cross_reference_chain.h"

#include "platform/pdf_object_reader.h"
#include "platform/pdf_characters.h"
#include "platform/qpdf_quiet.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

namespace {

// All cross-reference streams together decode to no more than a table of
// the most objects at the widest entries a writer uses.
constexpr std::size_t kMostTableBytes = std::size_t(kMostPdfObjects) * 20;
// The entries of all sections together. qpdf keeps one for each object any
// section names; a document whose updates each rewrote the whole table
// names its objects a few times over.
constexpr long long kMostEntries = 2 * kMostPdfObjects;
// The PDF library looks for "startxref" up to 4,096 bytes back from the
// end, qpdf up to 1,054.
constexpr long long kEndWindow = 4096 + 16;
// Where the PDF library looks for a linearized file's first object.
constexpr long long kLinearizedObjectOffset = 9;
// Bytes of a table entry, as the PDF library counts them.
constexpr long long kEntryBytes = 20;

// Where either library ends a word: white space (qpdf's, which holds the
// other's) or a delimiter.
bool endsWord(char c)
{
    return isQpdfWhiteSpace(c) || isPdfDelimiter(c);
}

// An object stream lying at `start` (its dictionary ending at `end`): the
// objects packed in it, decoded within `budget`. qpdf may read one before
// it looks at the pages (an encryption dictionary packed there, which it
// reads as it opens the file), and the PDF library, rebuilding a damaged
// file's sections, finds the objects of every object stream in the file.
// A length given by reference resolves to nothing while a file is rebuilt:
// the data then ends at the first "endstream". The data of an encrypted
// file's streams is read as it lies, which counts nothing in them; the
// page tree's check counts those it can decrypt (pdf_page_tree.h).
void countObjectStream(PdfObjectReader& reader, long long start, long long end, DecodedByteBudget& budget)
{
    reader.seek(end);
    if (!reader.next().isWord("stream"))
        return;
    const long long afterKeyword = reader.lastTokenStart() + 6;
    reader.seek(start);
    QPDFObjectHandle values = reader.object();
    if (!values.isDictionary() || !values.getKey("/Type").isNameAndEquals("/ObjStm"))
        return;
    if (values.getKey("/Length").isIndirect())
        values.removeKey("/Length");
    std::vector<QByteArray> decoded;
    reader.measureStream(values, afterKeyword, budget, &decoded);
    for (const QByteArray& each : decoded)
        countPackedObjects(each, values, reader);
}

// Every object either library may build while it opens the file, found
// where it lies rather than through the sections, since a section (or a
// library rebuilding a damaged file's sections by scanning it) may place
// an object anywhere: the object after each "obj" keyword that ends an
// object's header, and the dictionary after each "trailer" keyword, which
// both libraries take for a trailer when they rebuild. Each is counted out
// before either library builds it, as the walk counts a trailer out,
// against a reader and budget of its own: every object of a sound file is
// counted once, and so are the objects packed in its object streams. A
// string in an object may run to the file's length (a signature's
// contents take tens of kilobytes): it costs the libraries no more than
// its bytes.
void countObjects(const QByteArray& bytes)
{
    PdfObjectReader reader(bytes);
    const std::string_view view = reader.bytes();
    const std::size_t size = view.size();
    DecodedByteBudget packed(kMostPackedBytes);
    const auto countAfter = [&](std::string_view keyword, bool afterSpace, std::size_t longestToken) {
        // The search passes over the whole file.
        reader.charge(static_cast<long long>(size));
        for (std::size_t at = view.find(keyword); at != std::string_view::npos;
             at = view.find(keyword, at + keyword.size())) {
            const std::size_t after = at + keyword.size();
            // "obj" follows the generation number and the space after it;
            // "trailer" may follow a delimiter, or start the file.
            const bool startsWord =
                at == 0 ? !afterSpace : (afterSpace ? isQpdfWhiteSpace(view[at - 1]) : endsWord(view[at - 1]));
            if (!startsWord || (after < size && !endsWord(view[after])))
                continue;
            const auto start = static_cast<long long>(after);
            reader.seek(start);
            const long long end = reader.countObject(longestToken);
            if (keyword == "obj")
                countObjectStream(reader, start, end, packed);
        }
    };
    countAfter("obj", true, 0);
    countAfter("trailer", false, kLongestObjectToken);
}

// A value the walk needs from a dictionary: absent, or an integer written
// in place. The PDF library truncates a real and resolves a reference
// (through objects the walk does not read), qpdf refuses both.
std::optional<long long> directInteger(QPDFObjectHandle dictionary, const char* key)
{
    QPDFObjectHandle value = dictionary.getKey(key);
    if (!isWritten(value))
        return std::nullopt;
    if (value.isIndirect() || !value.isInteger())
        refusePdf();
    return value.getIntValue();
}

class ChainWalk {
public:
    // Every byte the walk passes over is charged to the reader's budget
    // (pdf_object_reader.h): a sound file's sections lie apart, and each is
    // read a few times at most (a table as records and as lines, a
    // trailer counted out and then parsed); sections made to overlap, or
    // to share a run that each one's reading crosses to the end of the
    // file, would make the walk read them again and again.
    explicit ChainWalk(const QByteArray& bytes)
        : m_reader(bytes)
        , m_view(m_reader.bytes())
        , m_size(m_reader.size())
        , m_budget(kMostTableBytes)
    {
    }

    // Where the libraries start: every "startxref" near the end that is
    // followed by a number (qpdf takes the last one followed by an integer,
    // the PDF library the last whole word), and the section behind a
    // linearized file's first object.
    std::vector<long long> starts()
    {
        std::vector<long long> found;
        const auto from = std::size_t(std::max(0LL, m_size - kEndWindow));
        m_reader.charge(m_size - static_cast<long long>(from));
        for (std::size_t at = m_view.find("startxref", from); at != std::string_view::npos;
             at = m_view.find("startxref", at + 1)) {
            m_reader.seek(static_cast<long long>(at));
            if (!m_reader.next().isWord("startxref"))
                continue;
            const PdfNumber offset = pdfNumber(m_reader.next());
            if (offset.kind == PdfNumber::Kind::Unreadable)
                refusePdf();
            if (offset.kind == PdfNumber::Kind::Integer)
                found.push_back(offset.value);
        }
        if (const auto linearized = linearizedStart())
            found.push_back(*linearized);
        return found;
    }

    // The sections the one at `offset` names; none when nothing there is
    // read as a section by either library.
    std::vector<long long> section(long long offset)
    {
        if (offset <= 0 || offset >= m_size)
            return {};
        m_reader.seek(offset);
        const QPDFTokenizer::Token first = m_reader.next();
        if (first.isWord("xref"))
            return tables(m_reader.tell());
        if (!m_reader.objectHeader(first))
            return {};
        return crossReferenceStream();
    }

    // A linearized file's hint stream, which the PDF library decodes whole
    // when it opens the file.
    void measureHintStreams()
    {
        for (const long long offset : m_hintStreams) {
            if (offset <= 0 || offset >= m_size)
                continue;
            m_reader.seek(offset);
            if (!m_reader.objectHeader(m_reader.next()))
                continue;
            QPDFObjectHandle values = m_reader.object();
            if (values.isDictionary() && m_reader.next().isWord("stream"))
                measure(values, m_reader.lastTokenStart() + 6);
        }
    }

    // The libraries look a length given by reference up among the objects
    // of the sections they read before it. With a second cross-reference
    // stream those include objects packed in an object stream, which they
    // would inflate whole, unmeasured, to find the length.
    bool lengthsResolvedWithinBounds() const { return !m_indirectLength || m_crossReferenceStreams <= 1; }

private:
    void countEntries(long long entries)
    {
        m_entries += entries;
        if (m_entries > kMostEntries)
            refusePdf();
    }

    std::optional<long long> linearizedStart()
    {
        m_reader.seek(kLinearizedObjectOffset);
        if (!m_reader.objectHeader(m_reader.next()))
            return std::nullopt;
        QPDFObjectHandle values = m_reader.object();
        if (!values.isDictionary() || !isWritten(values.getKey("/Linearized")) || !m_reader.next().isWord("endobj"))
            return std::nullopt;
        const long long start = m_reader.tell();
        if (QPDFObjectHandle hints = values.getKey("/H"); isWritten(hints)) {
            if (hints.isIndirect())
                refusePdf();
            if (hints.isArray() && hints.getArrayNItems() > 0) {
                QPDFObjectHandle offset = hints.getArrayItem(0);
                if (offset.isIndirect() || !offset.isInteger())
                    refusePdf();
                m_hintStreams.push_back(offset.getIntValue());
            }
        }
        return start;
    }

    // A table as the PDF library reads it (entries of 20 bytes) and as qpdf
    // does (a line each): a table written with entries of another length
    // sends each to a different trailer.
    std::vector<long long> tables(long long afterKeyword)
    {
        const auto records = recordTrailer(afterKeyword);
        const auto lines = lineTrailer(afterKeyword);
        std::set<long long> trailers;
        long long entries = 0;
        for (const auto& found : {records, lines}) {
            if (found) {
                trailers.insert(found->first);
                entries = std::max(entries, found->second);
            }
        }
        countEntries(entries);
        std::vector<long long> named;
        for (const long long at : trailers) {
            for (const long long each : trailer(at))
                named.push_back(each);
        }
        return named;
    }

    long long afterWhiteSpaceAndComments(long long at)
    {
        const long long past = pastWhiteSpaceAndComments(m_view, at, isPdfWhiteSpace);
        m_reader.charge(past - at);
        return past;
    }

    // Subsections of "first count" and count records of 20 bytes, then
    // "trailer": where the trailer's dictionary starts, and the entries.
    std::optional<std::pair<long long, long long>> recordTrailer(long long at)
    {
        m_reader.seek(at);
        long long entries = 0;
        while (m_reader.tell() < m_size) {
            const QPDFTokenizer::Token token = m_reader.next();
            const PdfNumber first = pdfNumber(token);
            if (first.kind == PdfNumber::Kind::Unreadable)
                refusePdf();
            if (first.kind == PdfNumber::Kind::None) {
                if (token.isWord("trailer"))
                    return std::make_pair(m_reader.tell(), entries);
                return std::nullopt;
            }
            const PdfNumber count = pdfNumber(m_reader.next());
            if (count.kind == PdfNumber::Kind::Unreadable || (count.kind == PdfNumber::Kind::Integer && count.value < 0))
                refusePdf();
            // A count that is no number is none to the PDF library.
            const long long records = count.kind == PdfNumber::Kind::Integer ? count.value : 0;
            const long long firstRecord = afterWhiteSpaceAndComments(m_reader.tell());
            if (records > (m_size - firstRecord) / kEntryBytes)
                return std::nullopt;
            entries += records;
            m_reader.seek(firstRecord + records * kEntryBytes);
        }
        return std::nullopt;
    }

    // qpdf's reading: a line "first count", then count lines of entries.
    std::optional<std::pair<long long, long long>> lineTrailer(long long p)
    {
        long long entries = 0;
        while (p < m_size) {
            const auto count = subsectionHeader(p);
            if (!count || *count > m_size - p)
                return std::nullopt;
            for (long long line = 0; line < *count && p < m_size; ++line)
                p = nextLine(p);
            if (p >= m_size)
                return std::nullopt;
            entries += *count;
            m_reader.seek(p);
            if (m_reader.next().isWord("trailer"))
                return std::make_pair(m_reader.tell(), entries);
        }
        return std::nullopt;
    }

    // Digits, white space, digits, white space: the count, with `at` moved
    // to the first entry. What it passes over is charged, a header or not.
    std::optional<long long> subsectionHeader(long long& at)
    {
        long long p = at;
        const auto spaces = [&] {
            while (p < m_size && isPdfWhiteSpace(m_view[std::size_t(p)]))
                ++p;
        };
        // qpdf reads them into an int.
        const auto digits = [&]() -> std::optional<long long> {
            const long long start = p;
            long long value = 0;
            while (p < m_size && isPdfDigit(m_view[std::size_t(p)]) && p - start < 10)
                value = value * 10 + (m_view[std::size_t(p++)] - '0');
            if (p == start || (p < m_size && isPdfDigit(m_view[std::size_t(p)])))
                return std::nullopt;
            return value;
        };
        const auto header = [&]() -> std::optional<long long> {
            spaces();
            if (!digits() || p >= m_size || !isPdfWhiteSpace(m_view[std::size_t(p)]))
                return std::nullopt;
            spaces();
            const auto count = digits();
            if (!count)
                return std::nullopt;
            spaces();
            return count;
        };
        const auto count = header();
        m_reader.charge(p - at);
        if (count)
            at = p;
        return count;
    }

    // Past the next line end and any that follow it.
    long long nextLine(long long at)
    {
        const long long from = at;
        while (at < m_size && m_view[std::size_t(at)] != '\n' && m_view[std::size_t(at)] != '\r')
            ++at;
        while (at < m_size && (m_view[std::size_t(at)] == '\n' || m_view[std::size_t(at)] == '\r'))
            ++at;
        m_reader.charge(at - from);
        return at;
    }

    static void checkSize(QPDFObjectHandle values)
    {
        if (const auto size = directInteger(values, "/Size"); size && *size > kMostPdfObjects)
            refusePdf();
    }

    std::vector<long long> trailer(long long at)
    {
        m_reader.seek(at);
        QPDFObjectHandle values = m_reader.object();
        if (!values.isDictionary())
            return {};
        checkSize(values);
        std::vector<long long> named;
        if (const auto previous = directInteger(values, "/Prev"))
            named.push_back(*previous);
        if (const auto stream = directInteger(values, "/XRefStm"))
            named.push_back(*stream);
        return named;
    }

    // A cross-reference stream: its dictionary, then its data decoded into
    // the budget.
    std::vector<long long> crossReferenceStream()
    {
        QPDFObjectHandle values = m_reader.object();
        if (!values.isDictionary() || !m_reader.next().isWord("stream"))
            return {};
        const long long afterKeyword = m_reader.lastTokenStart() + 6;
        checkSize(values);
        const auto previous = directInteger(values, "/Prev");
        // Both libraries read the widths of the entries before they decode
        // anything, and without them neither decodes.
        QPDFObjectHandle widths = values.getKey("/W");
        if (!isWritten(widths))
            return {};
        if (widths.isIndirect())
            refusePdf();
        if (!widths.isArray() || widths.getArrayNItems() < 3)
            return {};
        long long width = 0;
        for (QPDFObjectHandle each : widths.aitems()) {
            if (each.isIndirect() || !each.isInteger() || each.getIntValue() < 0)
                refusePdf();
            width += std::min(each.getIntValue(), 1LL << 32);
        }
        // Widths of more than 32 bits in all make both give up first.
        if (width > (1LL << 32))
            return {};
        if (width == 0)
            refusePdf();
        ++m_crossReferenceStreams;
        const long long entries = measure(values, afterKeyword) / width;
        if (entries > kMostPdfObjects)
            refusePdf();
        countEntries(entries);
        if (previous)
            return {*previous};
        return {};
    }

    long long measure(QPDFObjectHandle values, long long afterKeyword)
    {
        if (values.getKey("/Length").isIndirect())
            m_indirectLength = true;
        return m_reader.measureStream(values, afterKeyword, m_budget);
    }

    PdfObjectReader m_reader;
    std::string_view m_view;
    long long m_size;
    DecodedByteBudget m_budget;
    long long m_entries = 0;
    int m_crossReferenceStreams = 0;
    bool m_indirectLength = false;
    std::vector<long long> m_hintStreams;
};

} // namespace

bool crossReferenceChainWithinBounds(const QByteArray& bytes)
{
    try {
        ChainWalk walk(bytes);
        std::deque<long long> waiting;
        for (const long long start : walk.starts())
            waiting.push_back(start);
        std::set<long long> visited;
        while (!waiting.empty()) {
            const long long next = waiting.front();
            waiting.pop_front();
            // Both libraries stop at offset 0 and at a section they have
            // read before.
            if (next == 0 || !visited.insert(next).second)
                continue;
            if (int(visited.size()) > kMostCrossReferenceSections)
                return false;
            for (const long long named : walk.section(next))
                waiting.push_back(named);
        }
        walk.measureHintStreams();
        if (!walk.lengthsResolvedWithinBounds())
            return false;
        countObjects(bytes);
        return true;
    } catch (const PdfUnbounded&) {
        return false;
    } catch (const std::exception&) {
        // Whatever stopped qpdf here is nothing the walk can vouch for.
        return false;
    }
}

} // namespace fw
