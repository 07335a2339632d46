#pragma once

// Picks one text of a Chinese-English pair by the interface language.
// Texts are written as pairs, Chinese first; school texts are never passed
// through here, since they are never translated.

#include "ui_language.h"

#include <QString>

namespace fw {

class UILanguagePreference;

// The Chinese text for Chinese ("zh-Hans"), otherwise the English text.
QString bilingualText(const QString& chinese, const QString& english, UILanguage language);
// The Chinese text when the preference's language is Chinese ("zh-Hans"),
// otherwise the English text.
QString bilingualText(const QString& chinese, const QString& english, const UILanguagePreference& preference);
// The same, consulting UILanguagePreference::shared().
QString bilingualText(const QString& chinese, const QString& english);
// The same for a pair of literals (u"...").
QString bilingualText(const char16_t* chinese, const char16_t* english);

} // namespace fw
