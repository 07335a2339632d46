#pragma once

#include <QString>

namespace fw {

// The first `count` user-perceived characters (extended grapheme clusters)
// of the text, so a cut never splits a combined character or an emoji; the
// whole text when it has no more than that.
QString firstCharacters(const QString& text, int count);

} // namespace fw
