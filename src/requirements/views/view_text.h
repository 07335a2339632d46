#pragma once

// How the requirement views compare and measure texts from the document:
// containment matches canonically equivalent text (a precomposed é finds a
// decomposed one), letters and numbers are judged by their Unicode general
// category, and lengths count user-perceived characters.

#include "requirements/analysis/text_comparisons.h" // containsText: canonical containment

#include <QString>
#include <optional>

namespace fw {

// The text starts with the prefix, both compared in NFC.
bool startsWithText(const QString& text, const QString& prefix);

// The first occurrence of the needle (compared in NFC) has neither a letter
// nor a number directly before it or directly after it. Only the first
// occurrence is examined; a missing needle fails.
bool firstOccurrenceIsWholeWord(const QString& text, const QString& needle);

// Unicode general category L* or N*.
bool isLetterOrNumberScalar(char32_t scalar);

// The letters and numbers of the text, lower-cased.
QString lettersAndNumbersLowered(const QString& text);

} // namespace fw
