#pragma once

// The characters PDF's syntax is read by, as the PDF readers tell them
// apart between tokens.

#include <string_view>

namespace fw {

inline bool isPdfDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The six bytes PDF calls white space.
inline bool isPdfWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// What qpdf's tokenizer takes for white space: a vertical tab as well.
inline bool isQpdfWhiteSpace(char c)
{
    return isPdfWhiteSpace(c) || c == '\v';
}

inline bool isPdfDelimiter(char c)
{
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// Where the next token starts after `at`: past the bytes `isSpace` takes
// for white space and past comments, each to its line's end. A plain scan,
// since a reader's tokenizer passes over a long run far more slowly.
template <typename IsSpace>
long long pastWhiteSpaceAndComments(std::string_view bytes, long long at, IsSpace isSpace)
{
    const auto size = static_cast<long long>(bytes.size());
    while (at < size) {
        const char c = bytes[std::size_t(at)];
        if (isSpace(c)) {
            ++at;
        } else if (c == '%') {
            while (at < size && bytes[std::size_t(at)] != '\n' && bytes[std::size_t(at)] != '\r')
                ++at;
        } else {
            break;
        }
    }
    return at;
}

} // namespace fw
