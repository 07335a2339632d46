#pragma once

// The four ways the requirement logic compares texts. Each check says which
// one it needs, because the engine's documents and the captured pages may
// spell the same words in different Unicode forms, and a pin or a URL must
// match the engine's byte for byte.

#include <QString>

namespace fw {

// Text equality: the same characters up to Unicode canonical equivalence
// (a precomposed letter equals its base letter with a combining mark); no
// case folding, no locale.
bool textsEqual(const QString& left, const QString& right);

// Byte-for-byte equality of the UTF-8 forms: canonically equivalent texts
// in different forms differ.
bool utf8BytesEqual(const QString& left, const QString& right);

// Literal search: the first position at or after `from` where the needle
// stands scalar by scalar (no folding, no normalisation, no locale); -1 when
// it does not stand there or the needle is empty.
qsizetype literalIndexOf(const QString& needle, const QString& text, qsizetype from = 0);

// Plain containment: case-sensitive, canonically equivalent spellings
// match; the empty needle is in no text, so an empty quote proves nothing.
bool containsText(const QString& text, const QString& needle);

} // namespace fw
