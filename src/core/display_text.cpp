#include "display_text.h"

#include <QTextBoundaryFinder>

namespace fw {
namespace {

const QChar kEllipsis(0x2026);

// The longest run of UTF-16 units looked at for `limit` characters. A
// character is mostly one or two units; one with many combining marks is
// longer, and a text made only of those is cut sooner than `limit`.
qsizetype scannedUnits(int limit)
{
    return qsizetype(limit) * 8 + 16;
}

} // namespace

QString displayText(const QString& text, int limit)
{
    if (limit <= 0)
        return text.isEmpty() ? text : QString(kEllipsis);
    // Every character takes at least one unit.
    if (text.size() <= limit)
        return text;
    // The boundary finder works over all it is given: give it only the part
    // that can hold the characters kept, and one more to know the text goes on.
    const bool scannedAll = text.size() <= scannedUnits(limit);
    const QString head = scannedAll ? text : text.left(scannedUnits(limit));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    int taken = 0;
    qsizetype last = 0;
    while (taken < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= 0)
            break;
        last = end;
        end = next;
        ++taken;
    }
    if (taken < limit) {
        if (scannedAll)
            return text; // no more than `limit` characters after all
        // The part looked at ends inside a character: keep the whole ones.
        end = last;
    } else if (scannedAll && end >= text.size()) {
        return text;
    }
    return text.left(end) + kEllipsis;
}

QStringList displayLines(const QStringList& lines, int rows, int limit)
{
    QStringList shown;
    shown.reserve(std::min<qsizetype>(lines.size(), rows));
    for (qsizetype i = 0; i < lines.size() && i < rows; ++i)
        shown.append(displayText(lines.at(i), limit));
    return shown;
}

} // namespace fw
