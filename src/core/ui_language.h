#pragma once

// The two interface languages and what each one means for texts and dates.

#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace fw {
namespace uilanguage {
Q_NAMESPACE

// In this order, which is also the order of allUILanguages().
enum class UILanguage {
    Chinese,
    English,
};
Q_ENUM_NS(UILanguage)

} // namespace uilanguage

using uilanguage::UILanguage;

inline constexpr std::array<UILanguage, 2> allUILanguages{UILanguage::Chinese, UILanguage::English};

// The stored text of a language: "zh-Hans" or "en".
QString rawValue(UILanguage language);
// Exactly "zh-Hans" or "en" (case-sensitive); anything else is no language.
std::optional<UILanguage> uiLanguageFromRawValue(const QString& raw);
// "中文" or "English".
QString displayName(UILanguage language);
// The locale of the language: "zh_CN" or "en_US".
QString localeIdentifier(UILanguage language);

// The date pattern to use in the language: in English the six Chinese
// display patterns become their English forms; every other pattern, and
// every pattern in Chinese, is returned unchanged.
QString englishDatePattern(const QString& pattern, UILanguage language);

} // namespace fw
