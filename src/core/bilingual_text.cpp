#include "bilingual_text.h"

#include "ui_language_preference.h"

namespace fw {

QString bilingualText(const QString& chinese, const QString& english, const UILanguagePreference& preference)
{
    return preference.current() == UILanguage::Chinese ? chinese : english;
}

QString bilingualText(const QString& chinese, const QString& english)
{
    return bilingualText(chinese, english, UILanguagePreference::shared());
}

} // namespace fw
