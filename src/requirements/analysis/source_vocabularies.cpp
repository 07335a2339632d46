/*
 * Holds constant tables and small number and calendar helpers that the date and time readers use
 * to check what their patterns matched. The tables are function-local statics handed out by
 * reference, so the references stay valid while the program runs.
 */
#include "source_vocabularies.h"

#include <array>

namespace fw {

const QStringList& sourceDateRoles()
{
    static const QStringList roles{
        QStringLiteral("FINAL_DEADLINE"),        QStringLiteral("RECOMMENDED_DATE"),
        QStringLiteral("EARLY_DEADLINE"),        QStringLiteral("SOURCE_DUE_DATE"),
        QStringLiteral("SOURCE_OPEN_DATE"),      QStringLiteral("SOURCE_CLOSE_DATE"),
        QStringLiteral("SOURCE_EVENT_INTERVAL"), QStringLiteral("SOURCE_EVENT_DATE"),
        QStringLiteral("FULL_CREDIT_CUTOFF"),    QStringLiteral("REDUCED_CREDIT_CUTOFF"),
    };
    return roles;
}

const std::map<QString, int>& sourceMonthNumbers()
{
    static const std::map<QString, int> months{
        {QStringLiteral("jan"), 1},  {QStringLiteral("january"), 1},   {QStringLiteral("feb"), 2},
        {QStringLiteral("february"), 2}, {QStringLiteral("mar"), 3},   {QStringLiteral("march"), 3},
        {QStringLiteral("apr"), 4},  {QStringLiteral("april"), 4},     {QStringLiteral("may"), 5},
        {QStringLiteral("jun"), 6},  {QStringLiteral("june"), 6},      {QStringLiteral("jul"), 7},
        {QStringLiteral("july"), 7}, {QStringLiteral("aug"), 8},       {QStringLiteral("august"), 8},
        {QStringLiteral("sep"), 9},  {QStringLiteral("sept"), 9},      {QStringLiteral("september"), 9},
        {QStringLiteral("oct"), 10}, {QStringLiteral("october"), 10},  {QStringLiteral("nov"), 11},
        {QStringLiteral("november"), 11}, {QStringLiteral("dec"), 12}, {QStringLiteral("december"), 12},
    };
    return months;
}

// In key order "jan" comes before "january", so the surrounding pattern must demand something
// after the name to make the match move on to the longer one. Names are inserted unescaped and
// must hold no regex metacharacters.
QString keyAlternation(const std::map<QString, int>& names)
{
    QStringList keys;
    for (const auto& [name, number] : names)
        keys.append(name);
    return keys.join(QLatin1Char('|'));
}

// Nine digits reach at most 999999999, which fits a 32-bit int, so the loop cannot overflow.
// Leading zeros are accepted: "07" gives 7.
std::optional<int> asciiDecimal(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value;
}

// A month outside 1 to 12 gives 0, so no day from 1 up can pass a check against it. February 29
// still needs a leap-year check wherever the year is known.
int maximumDaysInMonth(int month)
{
    static constexpr std::array<int, 12> days{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? days[static_cast<std::size_t>(month - 1)] : 0;
}

bool isGregorianLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace fw
