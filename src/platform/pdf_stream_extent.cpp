#include "platform/pdf_stream_extent.h"

#include "platform/pdf_characters.h"

#include <algorithm>
#include <array>
#include <optional>

namespace fw {

namespace {

// qpdf: one line end (CR LF, LF, or a CR alone) after spaces; data that
// follows the keyword directly starts there.
long long qpdfStart(std::string_view document, long long at, long long& scanned)
{
    const auto size = static_cast<long long>(document.size());
    const long long from = at;
    long long start = size;
    for (; at < size; ++at) {
        const char c = document[std::size_t(at)];
        if (c == '\n') {
            start = at + 1;
            break;
        }
        if (c == '\r') {
            start = at + 1 < size && document[std::size_t(at) + 1] == '\n' ? at + 2 : at + 1;
            break;
        }
        if (!isPdfWhiteSpace(c)) {
            start = at;
            break;
        }
    }
    scanned += start - from;
    return start;
}

// The PDF library: the start of the next line, whatever comes before it.
long long pdfiumStart(std::string_view document, long long at, long long& scanned)
{
    const auto size = static_cast<long long>(document.size());
    const long long from = at;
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
    scanned += at - from;
    return at;
}

// Whether "endstream" follows `at` after white space and comments: either
// library then takes the length as given.
bool endsOnKeyword(std::string_view document, long long at, long long& scanned)
{
    const auto size = static_cast<long long>(document.size());
    if (at < 0 || at > size)
        return false;
    const long long from = at;
    at = pastWhiteSpaceAndComments(document, at, isPdfWhiteSpace);
    scanned += at - from + 9;
    return document.substr(std::size_t(at)).substr(0, 9) == "endstream";
}

// Whether an "endstream" or "endobj" at `at` ends a stream: when the next
// byte ends a token (qpdf), or, when `wholeWord`, when it stands between
// white space on both sides (the PDF library).
bool endsStream(std::string_view document, std::size_t at, bool wholeWord)
{
    const auto bounded = [&](std::size_t length) {
        const bool rightEnds = at + length >= document.size() || isPdfWhiteSpace(document[at + length])
            || (!wholeWord && isPdfDelimiter(document[at + length]));
        const bool leftEnds = !wholeWord || at == 0 || isPdfWhiteSpace(document[at - 1]);
        return rightEnds && leftEnds;
    };
    const std::string_view rest = document.substr(at);
    return (rest.substr(0, 9) == "endstream" && bounded(9)) || (rest.substr(0, 6) == "endobj" && bounded(6));
}

// Where each library ends the data it starts at each of `starts`: at the
// first "endstream" or "endobj" from there that stands as a whole word,
// and without one at the first that ends a token. Found in one pass from
// the earliest start, which stops at the first whole word past the last.
using Starts = std::array<long long, 2>;
using Ends = std::array<std::optional<long long>, 2>;

Ends firstEnds(std::string_view document, const Starts& starts, long long& scanned)
{
    Ends whole;
    Ends token;
    const long long from = *std::min_element(starts.begin(), starts.end());
    const long long last = *std::max_element(starts.begin(), starts.end());
    long long reached = static_cast<long long>(document.size());
    for (std::size_t at = document.find("end", std::size_t(from)); at != std::string_view::npos;
         at = document.find("end", at + 1)) {
        if (!endsStream(document, at, false))
            continue;
        const bool wholeWord = endsStream(document, at, true);
        for (std::size_t each = 0; each < starts.size(); ++each) {
            if (static_cast<long long>(at) < starts[each])
                continue;
            if (!token[each])
                token[each] = static_cast<long long>(at);
            if (wholeWord && !whole[each])
                whole[each] = static_cast<long long>(at);
        }
        if (wholeWord && static_cast<long long>(at) >= last) {
            reached = std::min(static_cast<long long>(at) + 9, static_cast<long long>(document.size()));
            break;
        }
    }
    scanned += std::max(0LL, reached - from);
    for (std::size_t each = 0; each < starts.size(); ++each) {
        if (!whole[each])
            whole[each] = token[each];
    }
    return whole;
}

} // namespace

std::vector<StreamExtent> streamExtents(std::string_view document, long long afterKeyword, DeclaredLength length,
                                        long long& scanned)
{
    std::vector<StreamExtent> extents;
    const auto size = static_cast<long long>(document.size());
    // A length by reference may be resolved to anything that ends on
    // "endstream", the last one of the file at most.
    std::optional<long long> furthest;
    if (length.kind == DeclaredLength::Kind::Indirect) {
        const std::size_t last = document.rfind("endstream");
        scanned += last == std::string_view::npos ? size : size - static_cast<long long>(last);
        if (last != std::string_view::npos)
            furthest = static_cast<long long>(last);
    }
    const Starts starts{qpdfStart(document, afterKeyword, scanned), pdfiumStart(document, afterKeyword, scanned)};
    const Ends ends = firstEnds(document, starts, scanned);
    for (std::size_t each = 0; each < starts.size(); ++each) {
        const long long start = starts[each];
        std::optional<long long> end = ends[each];
        if (length.kind == DeclaredLength::Kind::Direct && length.value >= 0 && length.value <= size - start
            && endsOnKeyword(document, start + length.value, scanned)) {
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
