#pragma once

// Text comparisons of captured sources under canonical equivalence: an "é"
// typed as one character and one written as "e" plus a combining accent are
// the same text, as the engine that quoted them treats them.

#include <QString>

namespace fw {

bool textEquals(const QString& left, const QString& right);

// Case-sensitive containment; an empty needle is contained in nothing.
bool textContains(const QString& text, const QString& needle);

} // namespace fw
