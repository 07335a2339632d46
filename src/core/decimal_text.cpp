/*
 * Parses a decimal integer strictly: the text is copied to ASCII, then from_chars must consume all
 * of it.
 */
#include "decimal_text.h"

#include <charconv>
#include <string>

namespace fw {

std::optional<std::int64_t> decimalInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Checked before the cast, which would otherwise cut U+0131 down to 0x31, the digit 1.
        if (u > 0x7f)
            return std::nullopt;
        ascii.push_back(static_cast<char>(u));
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // from_chars takes a minus sign but not a plus sign.
    if (*begin == '+') {
        ++begin;
        // Without this "+-5" would be read as -5.
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value, 10);
    // The error covers overflow and missing digits; the leftover check refuses "12a".
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

} // namespace fw
