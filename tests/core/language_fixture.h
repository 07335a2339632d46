#pragma once

// Pins the interface language for one test case: a preference without any
// storage, switched to the language asked for.

#include "core/ui_language_preference.h"

#include <QDateTime>
#include <QTimeZone>
#include <memory>

namespace fw::test {

inline std::unique_ptr<UILanguagePreference> pinnedLanguage(UILanguage language)
{
    auto preference = std::make_unique<UILanguagePreference>(nullptr);
    preference->select(language);
    return preference;
}

// A wall-clock time in a named zone, as an instant.
inline QDateTime zoned(const char* zone, int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(zone)).toUTC();
}

} // namespace fw::test
