#include "platform/pdf_page_tree.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {
namespace {

// More nodes than any page tree of an accepted document has; past this the
// walk stops and leaves the verdict to the library.
constexpr std::size_t kMostNodes = 100'000;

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

// The value text of a key ("/Kids", "/Pages", "/Root") in a dictionary
// text: up to the next key, or the closing bracket of an array.
std::optional<QByteArrayView> keyValue(QByteArrayView text, QByteArrayView key, qsizetype from = 0)
{
    for (qsizetype at = text.indexOf(key, from); at >= 0; at = text.indexOf(key, at + 1)) {
        const qsizetype start = at + key.size();
        if (start < text.size() && !isDelimiter(text[start]))
            continue; // "/PagesX"
        qsizetype i = start;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i < text.size() && text[i] == '[') {
            const qsizetype close = text.indexOf(']', i);
            return part(text, i + 1, (close < 0 ? text.size() : close) - i - 1);
        }
        const qsizetype next = text.indexOf('/', i);
        return part(text, i, (next < 0 ? text.size() : next) - i);
    }
    return std::nullopt;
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

} // namespace

bool pdfPageTreeLoops(const QByteArray& data)
{
    const QByteArrayView bytes(data);
    const auto catalog = catalogObject(bytes);
    if (!catalog)
        return false;
    const auto bodies = objectBodies(bytes);
    const auto text = [&](long long object) -> std::optional<QByteArrayView> {
        const auto found = bodies.find(object);
        if (found == bodies.end())
            return std::nullopt;
        return objectText(bytes, found->second);
    };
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
