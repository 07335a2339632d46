/*
 * Presents the interface language as a segmented picker whose state lives wholly in the
 * preference, held by reference, so the preference must outlive the row. Positions in
 * allUILanguages link the parts: segments() names them, currentIndex() finds the current one and
 * select() turns a position back into a language. Both preference signals are passed on as
 * textsChanged, on which QML reads the texts and the index again.
 */
#include "language_settings_row_model.h"

#include "core/bilingual_text.h"
#include "core/ui_language_preference.h"

namespace fw {

LanguageSettingsRowModel::LanguageSettingsRowModel(UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_language(language)
{
    connect(&m_language, &UILanguagePreference::currentChanged, this, &LanguageSettingsRowModel::textsChanged);
    connect(&m_language, &UILanguagePreference::saveFailedChanged, this, &LanguageSettingsRowModel::textsChanged);
}

QString LanguageSettingsRowModel::label() const
{
    return bilingualText(QStringLiteral("界面语言"), QStringLiteral("Interface language"), m_language);
}

QStringList LanguageSettingsRowModel::segments() const
{
    QStringList names;
    for (const UILanguage language : allUILanguages)
        names.append(displayName(language));
    return names;
}

int LanguageSettingsRowModel::currentIndex() const
{
    for (std::size_t i = 0; i < allUILanguages.size(); ++i) {
        // The position found here is the one select() accepts: if the current language is second
        // in allUILanguages, this returns 1, and select(1) picks that same language.
        if (allUILanguages[i] == m_language.current())
            return static_cast<int>(i);
    }
    // A current language that is not in the list falls back to the first segment.
    return 0;
}

QString LanguageSettingsRowModel::note() const
{
    return bilingualText(QStringLiteral("立即切换并记住选择；课程与作业原文不自动翻译。"),
                         QStringLiteral("Changes immediately and remembers your choice. Original course and assignment "
                                        "text is not translated."),
                         m_language);
}

QString LanguageSettingsRowModel::saveFailedNote() const
{
    if (!m_language.saveFailed())
        return {};
    return bilingualText(QStringLiteral("语言偏好未能保存，请重试。"),
                         QStringLiteral("Could not save the language preference. Try again."), m_language);
}

void LanguageSettingsRowModel::select(int index)
{
    // An index outside the list is dropped before the cast to an unsigned type, where a negative
    // number would become a huge position.
    if (index < 0 || index >= static_cast<int>(allUILanguages.size()))
        return;
    m_language.select(allUILanguages[static_cast<std::size_t>(index)]);
    // A failed save leaves the language as it was: the picker must show it again.
    Q_EMIT textsChanged();
}

} // namespace fw
