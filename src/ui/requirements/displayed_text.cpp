#include "displayed_text.h"

#include <QTextBoundaryFinder>

namespace fw {

QString displayedText(const QString& text)
{
    // Fewer code units than the bound: fewer characters too.
    if (text.size() <= kDisplayedCharacters)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == kDisplayedCharacters)
            return finder.position() < text.size() ? text.left(finder.position()) + QStringLiteral("…") : text;
    }
    return text;
}

QStringList displayedTexts(const QStringList& texts)
{
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts)
        shown << displayedText(text);
    return shown;
}

} // namespace fw
