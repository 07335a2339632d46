/*
 * Each overload fills in one missing argument and passes on to the next, ending at the one that
 * compares the language. The shared preference is consulted on each call, so a text already
 * returned does not follow a later language change.
 */
#include "bilingual_text.h"

#include "ui_language_preference.h"

namespace fw {

QString bilingualText(const QString& chinese, const QString& english, UILanguage language)
{
    return language == UILanguage::Chinese ? chinese : english;
}

QString bilingualText(const QString& chinese, const QString& english, const UILanguagePreference& preference)
{
    return bilingualText(chinese, english, preference.current());
}

QString bilingualText(const QString& chinese, const QString& english)
{
    return bilingualText(chinese, english, UILanguagePreference::shared());
}

QString bilingualText(const char16_t* chinese, const char16_t* english)
{
    return bilingualText(QString::fromUtf16(chinese), QString::fromUtf16(english));
}

} // namespace fw
