#pragma once

// A fixed moment, zone and interface language for wording tests.

#include "core/json_document.h"
#include "core/ui_language_preference.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace fw::test {

// Shanghai, Monday 14 September 2026, 17:00 local time (09:00 UTC).
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc());
}

// A local wall-clock moment in Shanghai.
inline QDateTime shanghai(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
}

inline std::string isoText(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODate).toStdString();
}

// With the milliseconds, for the cases a millisecond either side of a limit.
inline std::string isoTextWithMs(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Pins the shared interface language for the life of the object.
class LanguageScope {
public:
    explicit LanguageScope(UILanguage language)
        : m_preference(static_cast<QSettings*>(nullptr))
    {
        m_preference.select(language);
        UILanguagePreference::setSharedForTesting(&m_preference);
    }
    ~LanguageScope() { UILanguagePreference::setSharedForTesting(nullptr); }

    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    UILanguagePreference m_preference;
};

// Installs a fake clock at the fixed moment in Shanghai.
class WordingTest : public ::testing::Test {
protected:
    WordingTest()
        : clock(fixedNow(), QTimeZone("Asia/Shanghai"))
    {
        clock.install();
    }

    FakeClock clock;
};

inline const char* languageName(UILanguage language)
{
    return language == UILanguage::Chinese ? "zh" : "en";
}

} // namespace fw::test
