#pragma once

// Text comparisons of captured sources under canonical equivalence: an "é"
// typed as one character and one written as "e" plus a combining accent are
// the same text, as the engine that quoted them treats them.

// Equality under canonical equivalence is textsEqual, the requirement
// logic's one text equality.
#include "requirements/analysis/text_comparisons.h"

#include <QString>

namespace fw {

// Case-sensitive containment; an empty needle is contained in nothing.
bool textContains(const QString& text, const QString& needle);

} // namespace fw
