#include "platform/pdf_stream_extent.h"

#include <algorithm>
#include <optional>

namespace fw {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// qpdf: one line end (CR LF, LF, or a CR alone) after spaces; data that
// follows the keyword directly starts there.
long long qpdfStart(std::string_view document, long long at)
{
    const auto size = static_cast<long long>(document.size());
    for (; at < size; ++at) {
        const char c = document[std::size_t(at)];
        if (c == '\n')
            return at + 1;
        if (c == '\r')
            return at + 1 < size && document[std::size_t(at) + 1] == '\n' ? at + 2 : at + 1;
        if (!isWhiteSpace(c))
            return at;
    }
    return at;
}

// The PDF library: the start of the next line, whatever comes before it.
long long pdfiumStart(std::string_view document, long long at)
{
    const auto size = static_cast<long long>(document.size());
    while (at < size) {
        const char c = document[std::size_t(at++)];
        if (c == '\n')
            break;
        if (c == '\r') {
            if (at < size && document[std::size_t(at)] == '\n')
                ++at;
            break;
        }
    }
    return at;
}

// Whether "endstream" follows `at` after white space and comments: either
// library then takes the length as given.
bool endsOnKeyword(std::string_view document, long long at)
{
    const auto size = static_cast<long long>(document.size());
    if (at < 0 || at > size)
        return false;
    while (at < size) {
        const char c = document[std::size_t(at)];
        if (isWhiteSpace(c)) {
            ++at;
        } else if (c == '%') {
            while (at < size && document[std::size_t(at)] != '\n' && document[std::size_t(at)] != '\r')
                ++at;
        } else {
            break;
        }
    }
    return document.substr(std::size_t(at)).substr(0, 9) == "endstream";
}

// The first "endstream" or "endobj" from `from` whose next byte ends a
// token (qpdf) or, when `wholeWord`, that stands between white space on
// both sides (the PDF library).
std::optional<long long> firstEnd(std::string_view document, long long from, bool wholeWord)
{
    const auto bounded = [&](std::size_t at, std::size_t length) {
        const bool rightEnds = at + length >= document.size() || isWhiteSpace(document[at + length])
            || (!wholeWord && isDelimiter(document[at + length]));
        const bool leftEnds = !wholeWord || at == 0 || isWhiteSpace(document[at - 1]);
        return rightEnds && leftEnds;
    };
    for (std::size_t at = document.find("end", std::size_t(from)); at != std::string_view::npos;
         at = document.find("end", at + 1)) {
        const std::string_view rest = document.substr(at);
        if ((rest.substr(0, 9) == "endstream" && bounded(at, 9)) || (rest.substr(0, 6) == "endobj" && bounded(at, 6)))
            return static_cast<long long>(at);
    }
    return std::nullopt;
}

} // namespace

std::vector<StreamExtent> streamExtents(std::string_view document, long long afterKeyword, DeclaredLength length)
{
    std::vector<StreamExtent> extents;
    // A length by reference may be resolved to anything that ends on
    // "endstream", the last one of the file at most.
    std::optional<long long> furthest;
    if (length.kind == DeclaredLength::Kind::Indirect) {
        if (const std::size_t last = document.rfind("endstream"); last != std::string_view::npos)
            furthest = static_cast<long long>(last);
    }
    for (const long long start : {qpdfStart(document, afterKeyword), pdfiumStart(document, afterKeyword)}) {
        std::optional<long long> end = firstEnd(document, start, true);
        if (!end)
            end = firstEnd(document, start, false);
        if (length.kind == DeclaredLength::Kind::Direct && length.value >= 0
            && length.value <= static_cast<long long>(document.size()) - start
            && endsOnKeyword(document, start + length.value)) {
            end = std::max(end.value_or(0), start + length.value);
        }
        if (furthest && *furthest >= start)
            end = std::max(end.value_or(0), *furthest);
        if (!end)
            continue;
        const StreamExtent extent{start, std::max(start, *end)};
        const bool known = std::any_of(extents.begin(), extents.end(), [&](const StreamExtent& each) {
            return each.start == extent.start && each.end == extent.end;
        });
        if (!known)
            extents.push_back(extent);
    }
    return extents;
}

} // namespace fw
