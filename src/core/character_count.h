#pragma once

// Lengths that a student perceives: user-perceived characters (extended
// grapheme clusters), not bytes or UTF-16 units, so a letter with a
// combining accent or an emoji sequence counts once.

#include <QString>

namespace fw {

qsizetype characterCount(const QString& text);

// Whether the text has at most `limit` characters; stops counting as soon
// as the limit is passed, so a huge text costs no more than the limit.
bool fitsCharacterLimit(const QString& text, qsizetype limit);

// The first `count` characters of the text, so a cut never splits a
// combined character or an emoji; the whole text when it has no more.
QString firstCharacters(const QString& text, int count);

} // namespace fw
