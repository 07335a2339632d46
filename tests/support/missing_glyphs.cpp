/*
 * Finds characters that would be drawn as an empty box. It walks the visible items under a scope,
 * takes those with both a text and a font, and lays out each character by itself to see which
 * glyph it gets.
 */
#include "missing_glyphs.h"

#include <QGlyphRun>
#include <QQuickItem>
#include <QTextLayout>

namespace fw::test {
namespace {

void collect(QQuickItem* item, QStringList& found)
{
    // A hidden item hides its children too, so the whole branch is skipped.
    if (!item->isVisible())
        return;
    const QVariant text = item->property("text");
    const QVariant font = item->property("font");
    if (text.typeId() == QMetaType::QString && font.typeId() == QMetaType::QFont) {
        const QString missing = charactersWithoutGlyph(text.toString(), font.value<QFont>());
        if (!missing.isEmpty())
            found.append(text.toString() + QStringLiteral(": ") + missing);
    }
    for (QQuickItem* child : item->childItems())
        collect(child, found);
}

} // namespace

QString charactersWithoutGlyph(const QString& text, const QFont& font)
{
    QString missing;
    // Whole code points, so a surrogate pair is tested as one character.
    for (const char32_t character : text.toUcs4()) {
        // Spaces, line breaks and format marks are not drawn.
        const QChar::Category category = QChar::category(character);
        if (QChar::isSpace(character) || category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        const QString one = QString::fromUcs4(&character, 1);
        if (missing.contains(one))
            continue;
        QTextLayout layout(one, font);
        layout.beginLayout();
        // Glyph runs exist only for lines that were created, so the empty loop is needed.
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph 0 is the font's "missing" box.
            if (run.glyphIndexes().contains(0u)) {
                missing += one;
                break;
            }
        }
    }
    return missing;
}

QStringList textsWithMissingGlyphs(QQuickItem* scope)
{
    QStringList found;
    if (scope)
        collect(scope, found);
    return found;
}

} // namespace fw::test
