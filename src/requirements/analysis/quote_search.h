#pragma once

// Literal searches of quotes in saved text.

#include <QString>

namespace fw {

// How many pieces splitting the text at every occurrence of the needle
// leaves, minus one: occurrences counted left to right without overlap.
// 0 for an empty needle.
inline qsizetype splitOccurrenceCount(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return 0;
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace fw
