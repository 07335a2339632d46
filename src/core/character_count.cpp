/*
 * Walks Qt's grapheme boundaries to count or cut text. Each function uses its own finder, which
 * starts at position 0 and returns -1 once no boundary is left.
 */
#include "character_count.h"

#include <QTextBoundaryFinder>

namespace fw {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Empty text has no boundary beyond 0, so the count stays 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool fitsCharacterLimit(const QString& text, qsizetype limit)
{
    // Every character takes at least one UTF-16 unit.
    if (text.size() <= limit)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        if (++count > limit)
            return false;
    }
    return true;
}

QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        // Remembers the last complete character's end; a count of zero or less leaves it at 0 and
        // yields empty text.
        end = next;
    }
    return text.left(end);
}

} // namespace fw
