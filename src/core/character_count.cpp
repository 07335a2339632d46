#include "character_count.h"

#include <QTextBoundaryFinder>

namespace fw {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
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

} // namespace fw
