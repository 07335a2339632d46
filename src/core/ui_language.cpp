/*
 * Holds the fixed texts that belong to each language: stored value, display name, locale and date
 * patterns. The functions keep no state; the language is passed in each time.
 */
#include "ui_language.h"

namespace fw {

QString rawValue(UILanguage language)
{
    return language == UILanguage::Chinese ? QStringLiteral("zh-Hans") : QStringLiteral("en");
}

std::optional<UILanguage> uiLanguageFromRawValue(const QString& raw)
{
    // Compares with rawValue itself, so what is written and what is accepted cannot drift apart.
    for (const UILanguage language : allUILanguages) {
        if (raw == rawValue(language))
            return language;
    }
    return std::nullopt;
}

QString displayName(UILanguage language)
{
    return language == UILanguage::Chinese ? QStringLiteral("中文") : QStringLiteral("English");
}

QString localeIdentifier(UILanguage language)
{
    return language == UILanguage::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en_US");
}

QString englishDatePattern(const QString& pattern, UILanguage language)
{
    if (language == UILanguage::Chinese)
        return pattern;
    struct PatternPair {
        const char16_t* chinese;
        const char16_t* english;
    };
    static constexpr PatternPair kPatterns[] = {
        {u"yyyy年M月d日 EEEE", u"EEEE, MMMM d, yyyy"},
        {u"yyyy年M月d日", u"MMM d, yyyy"},
        {u"yyyy年M月d日 HH:mm", u"MMM d, yyyy · h:mm a"},
        {u"M月d日 EEE · HH:mm", u"EEE, MMM d · h:mm a"},
        {u"M月d日 HH:mm", u"MMM d, h:mm a"},
        {u"M月d日", u"MMM d"},
    };
    // Only a whole pattern matches, never a part of one: "M月d日 H:mm" is not in the table and comes
    // back with its Chinese characters even in English.
    for (const PatternPair& pair : kPatterns) {
        if (pattern == QStringView(pair.chinese))
            return QString::fromUtf16(pair.english);
    }
    return pattern;
}

} // namespace fw
