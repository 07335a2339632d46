#include "platform/pdf_page_tree.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <zlib.h>

namespace fw {
namespace {

// More nodes than any page tree of an accepted document has; past this the
// walk stops and leaves the verdict to the library.
constexpr std::size_t kMostNodes = 100'000;
// At most this much is inflated from object streams in all, and at most this
// many objects are taken from one stream; past either the walk sees no more
// of them.
constexpr qsizetype kMostStreamBytes = 32 * 1024 * 1024;
constexpr long long kMostStreamObjects = 100'000;

// The part [from, from + length) of the bytes, cut to what there is.
QByteArrayView part(QByteArrayView bytes, qsizetype from, qsizetype length)
{
    from = std::clamp<qsizetype>(from, 0, bytes.size());
    return bytes.sliced(from, std::clamp<qsizetype>(length, 0, bytes.size() - from));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isSpace(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')'
        || c == '%';
}

// The unsigned integer that ends just before `end` (spaces skipped first),
// with the position where it starts.
std::optional<std::pair<long long, qsizetype>> integerBefore(QByteArrayView bytes, qsizetype end)
{
    qsizetype i = end;
    while (i > 0 && isSpace(bytes[i - 1]))
        --i;
    const qsizetype last = i;
    while (i > 0 && std::isdigit(static_cast<unsigned char>(bytes[i - 1])) && last - i < 10)
        --i;
    if (i == last || (i > 0 && !isDelimiter(bytes[i - 1])))
        return std::nullopt;
    return std::pair{part(bytes, i, last - i).toLongLong(), i};
}

// Where each object's body starts ("N G obj"); a later definition (an
// incremental update) replaces an earlier one.
std::unordered_map<long long, qsizetype> objectBodies(QByteArrayView bytes)
{
    std::unordered_map<long long, qsizetype> bodies;
    for (qsizetype at = bytes.indexOf("obj"); at >= 0; at = bytes.indexOf("obj", at + 3)) {
        const qsizetype after = at + 3;
        if (after < bytes.size() && !isDelimiter(bytes[after]))
            continue; // "objstm", "object" and the like
        const auto generation = integerBefore(bytes, at);
        if (!generation || generation->second == at)
            continue;
        const auto number = integerBefore(bytes, generation->second);
        if (!number || number->second == generation->second)
            continue;
        bodies[number->first] = after;
    }
    return bodies;
}

// The object's dictionary text: from its body to its stream or its end.
QByteArrayView objectText(QByteArrayView bytes, qsizetype body)
{
    qsizetype end = bytes.indexOf("endobj", body);
    if (end < 0)
        end = bytes.size();
    const qsizetype stream = part(bytes, body, end - body).indexOf("stream");
    return part(bytes, body, stream >= 0 ? stream : end - body);
}

// The references "N G R" in the text, in order.
std::vector<long long> references(QByteArrayView text)
{
    std::vector<long long> found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != 'R' || (i + 1 < text.size() && !isDelimiter(text[i + 1])))
            continue;
        const auto generation = integerBefore(text, i);
        if (!generation || generation->second == i)
            continue;
        if (const auto number = integerBefore(text, generation->second))
            found.push_back(number->first);
    }
    return found;
}

// The unsigned integers at the start of the text, at most `most` of them.
std::vector<long long> leadingIntegers(QByteArrayView text, long long most)
{
    std::vector<long long> found;
    qsizetype i = 0;
    while (static_cast<long long>(found.size()) < most) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 10)
            ++i;
        if (i == start || (i < text.size() && !isDelimiter(text[i])))
            break;
        found.push_back(part(text, start, i - start).toLongLong());
    }
    return found;
}

// Where the value of a key ("/Kids", "/Pages", "/Root") in a dictionary
// text starts, spaces skipped.
std::optional<qsizetype> keyPosition(QByteArrayView text, QByteArrayView key, qsizetype from = 0)
{
    for (qsizetype at = text.indexOf(key, from); at >= 0; at = text.indexOf(key, at + 1)) {
        qsizetype i = at + key.size();
        if (i < text.size() && !isDelimiter(text[i]))
            continue; // "/PagesX"
        while (i < text.size() && isSpace(text[i]))
            ++i;
        return i;
    }
    return std::nullopt;
}

// The value text of a key in a dictionary text: up to the next key, or the
// closing bracket of an array.
std::optional<QByteArrayView> keyValue(QByteArrayView text, QByteArrayView key, qsizetype from = 0)
{
    const auto start = keyPosition(text, key, from);
    if (!start)
        return std::nullopt;
    const qsizetype i = *start;
    if (i < text.size() && text[i] == '[') {
        const qsizetype close = text.indexOf(']', i);
        return part(text, i + 1, (close < 0 ? text.size() : close) - i - 1);
    }
    const qsizetype next = text.indexOf('/', i);
    return part(text, i, (next < 0 ? text.size() : next) - i);
}

// A key's value when it is a plain unsigned integer (not a reference).
std::optional<long long> integerValue(QByteArrayView text, QByteArrayView key)
{
    const auto value = keyValue(text, key);
    if (!value || !references(*value).empty())
        return std::nullopt;
    const std::vector<long long> found = leadingIntegers(*value, 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::optional<long long> firstReference(std::optional<QByteArrayView> value)
{
    if (!value)
        return std::nullopt;
    const std::vector<long long> found = references(*value);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// The catalog: named by the last trailer (or cross-reference stream) that
// has a /Root.
std::optional<long long> catalogObject(QByteArrayView bytes)
{
    for (qsizetype at = bytes.lastIndexOf("/Root"); at >= 0; at = bytes.lastIndexOf("/Root", at - 1)) {
        if (const auto root = firstReference(keyValue(part(bytes, at, 64), "/Root")))
            return root;
        if (at == 0)
            break;
    }
    return std::nullopt;
}

// Whether the dictionary names the type: "/Type /ObjStm".
bool hasType(QByteArrayView dictionary, QByteArrayView type)
{
    const auto at = keyPosition(dictionary, "/Type");
    return at && part(dictionary, *at, type.size()) == type
        && (*at + type.size() == dictionary.size() || isDelimiter(dictionary[*at + type.size()]));
}

// How a stream is coded: not at all, with Flate alone, or in a way the walk
// does not undo (other filters, chains, predictors).
enum class StreamCoding { Plain, Flate, Other };

StreamCoding streamCoding(QByteArrayView dictionary)
{
    if (keyPosition(dictionary, "/DecodeParms"))
        return StreamCoding::Other;
    const auto at = keyPosition(dictionary, "/Filter");
    if (!at)
        return StreamCoding::Plain;
    qsizetype i = *at;
    const bool array = i < dictionary.size() && dictionary[i] == '[';
    if (array) {
        ++i;
        while (i < dictionary.size() && isSpace(dictionary[i]))
            ++i;
    }
    if (i >= dictionary.size() || dictionary[i] != '/')
        return StreamCoding::Other;
    qsizetype end = i + 1;
    while (end < dictionary.size() && !isDelimiter(dictionary[end]))
        ++end;
    const QByteArrayView name = part(dictionary, i + 1, end - i - 1);
    if (name != "FlateDecode" && name != "Fl")
        return StreamCoding::Other;
    while (end < dictionary.size() && isSpace(dictionary[end]))
        ++end;
    if (array && (end >= dictionary.size() || dictionary[end] != ']'))
        return StreamCoding::Other;
    return StreamCoding::Flate;
}

// The bytes of the object's stream, as the file holds them: after the line
// end that follows "stream", for /Length bytes when that is given plainly,
// else up to "endstream".
QByteArrayView streamData(QByteArrayView bytes, qsizetype body, QByteArrayView dictionary)
{
    qsizetype start = body + dictionary.size();
    if (part(bytes, start, 6) != "stream")
        return {};
    start += 6;
    if (part(bytes, start, 2) == "\r\n")
        start += 2;
    else if (part(bytes, start, 1) == "\n" || part(bytes, start, 1) == "\r")
        start += 1;
    if (const auto length = integerValue(dictionary, "/Length"); length && *length <= bytes.size() - start)
        return part(bytes, start, *length);
    const qsizetype end = bytes.indexOf("endstream", start);
    return part(bytes, start, (end < 0 ? bytes.size() : end) - start);
}

// The data inflated, at most `most` bytes of it; what came out before an
// error or the end of the input counts.
QByteArray inflated(QByteArrayView data, qsizetype most)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<qsizetype>(data.size(), std::numeric_limits<uInt>::max()));
    int result = Z_OK;
    while (result == Z_OK && out.size() < most) {
        const qsizetype chunk = std::min<qsizetype>(64 * 1024, most - out.size());
        const qsizetype before = out.size();
        out.resize(before + chunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + chunk - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended early
    }
    inflateEnd(&stream);
    return out;
}

// Every object the walk can read: the file's plain objects, and the objects
// packed into its object streams. Of two definitions of a number the later
// one in the file holds (an incremental update), a packed object counting
// where its stream lies.
class PdfObjects {
public:
    explicit PdfObjects(QByteArrayView bytes)
        : m_bytes(bytes)
    {
        for (const auto& [number, body] : objectBodies(bytes))
            m_objects[number] = {body, std::nullopt};
        qsizetype budget = kMostStreamBytes;
        std::vector<qsizetype> streams; // where their bodies start, in file order
        for (const auto& entry : m_objects) {
            if (hasType(objectText(bytes, entry.second.position), "/ObjStm"))
                streams.push_back(entry.second.position);
        }
        std::sort(streams.begin(), streams.end());
        for (const qsizetype body : streams) {
            if (budget <= 0)
                break;
            unpack(body, budget);
        }
    }

    std::optional<QByteArrayView> text(long long number) const
    {
        const auto found = m_objects.find(number);
        if (found == m_objects.end())
            return std::nullopt;
        if (found->second.packed)
            return found->second.packed;
        return objectText(m_bytes, found->second.position);
    }

private:
    struct Object {
        qsizetype position = -1;
        std::optional<QByteArrayView> packed;
    };

    void unpack(qsizetype body, qsizetype& budget)
    {
        const QByteArrayView dictionary = objectText(m_bytes, body);
        const auto count = integerValue(dictionary, "/N");
        const auto first = integerValue(dictionary, "/First");
        const StreamCoding coding = streamCoding(dictionary);
        if (!count || !first || coding == StreamCoding::Other)
            return;
        QByteArrayView contents = part(streamData(m_bytes, body, dictionary), 0, budget);
        if (coding == StreamCoding::Flate) {
            m_streams.push_back(inflated(contents, budget));
            contents = m_streams.back();
        }
        budget -= contents.size();
        if (*first > contents.size())
            return;
        const std::vector<long long> header =
            leadingIntegers(part(contents, 0, *first), 2 * std::min(*count, kMostStreamObjects));
        for (std::size_t i = 0; i + 1 < header.size(); i += 2) {
            const qsizetype start = *first + header[i + 1];
            qsizetype end = contents.size();
            if (i + 3 < header.size() && *first + header[i + 3] > start)
                end = *first + header[i + 3];
            if (start >= contents.size())
                continue;
            Object& object = m_objects[header[i]];
            if (object.position <= body)
                object = {body, part(contents, start, end - start)};
        }
    }

    QByteArrayView m_bytes;
    std::unordered_map<long long, Object> m_objects;
    // The inflated streams the packed objects point into.
    std::deque<QByteArray> m_streams;
};

} // namespace

bool pdfPageTreeLoops(const QByteArray& data)
{
    const QByteArrayView bytes(data);
    const auto catalog = catalogObject(bytes);
    if (!catalog)
        return false;
    const PdfObjects objects(bytes);
    const auto text = [&](long long object) { return objects.text(object); };
    const auto catalogText = text(*catalog);
    if (!catalogText)
        return false;
    const auto top = firstReference(keyValue(*catalogText, "/Pages"));
    if (!top)
        return false;
    // Each node once: a tree reaches no node twice.
    std::unordered_set<long long> reached{*top};
    std::vector<long long> waiting{*top};
    while (!waiting.empty()) {
        const long long node = waiting.back();
        waiting.pop_back();
        const auto nodeText = text(node);
        if (!nodeText)
            continue;
        const auto kids = keyValue(*nodeText, "/Kids");
        if (!kids)
            continue;
        for (const long long kid : references(*kids)) {
            if (!reached.insert(kid).second)
                return true;
            if (reached.size() > kMostNodes)
                return false;
            waiting.push_back(kid);
        }
    }
    return false;
}

} // namespace fw
