#pragma once

// Text that no installed font can draw shows as an empty box. These find
// the shown texts with such characters, laid out with each item's own font
// and the system's fallbacks, as the window draws them.

#include <QFont>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace fw::test {

// The characters of the text that neither the font nor any fallback has.
QString charactersWithoutGlyph(const QString& text, const QFont& font);

// "<text>: <characters>" for every shown item under the scope (itself
// included) whose text has characters without a glyph.
QStringList textsWithMissingGlyphs(QQuickItem* scope);

} // namespace fw::test
