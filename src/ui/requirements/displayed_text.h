#pragma once

// A text from a document as the requirement views lay it out: whole up to
// a bound, cut after that many user-perceived characters and ended with
// "…", so that no quote, however long, makes a view lay out unbounded text.
// The document keeps the whole value.

#include <QString>
#include <QStringList>

namespace fw {

inline constexpr qsizetype kDisplayedCharacters = 1200;

QString displayedText(const QString& text);
QStringList displayedTexts(const QStringList& texts);

} // namespace fw
