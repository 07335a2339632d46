#include "source_date.h"

#include "core/regex_search.h"
#include "source_vocabularies.h"

#include <QDate>
#include <optional>

namespace fw {
namespace {

const QString numericDatePattern = QStringLiteral("\\b(\\d{1,2})/(\\d{1,2})/(20\\d\\d)\\b");
const QString yearPattern = QStringLiteral("\\b(20\\d\\d)\\b");

const std::map<QString, int>& weekdayNumbers()
{
    static const std::map<QString, int> weekdays{
        {QStringLiteral("sun"), 1}, {QStringLiteral("sunday"), 1},   {QStringLiteral("mon"), 2},
        {QStringLiteral("monday"), 2}, {QStringLiteral("tue"), 3},   {QStringLiteral("tues"), 3},
        {QStringLiteral("tuesday"), 3}, {QStringLiteral("wed"), 4},  {QStringLiteral("wednesday"), 4},
        {QStringLiteral("thu"), 5}, {QStringLiteral("thurs"), 5},    {QStringLiteral("thursday"), 5},
        {QStringLiteral("fri"), 6}, {QStringLiteral("friday"), 6},   {QStringLiteral("sat"), 7},
        {QStringLiteral("saturday"), 7},
    };
    return weekdays;
}

const QString& monthFirstPattern()
{
    static const QString pattern = QStringLiteral("(?i)\\b(") + keyAlternation(sourceMonthNumbers())
        + QStringLiteral(")\\.?\\s+(\\d{1,2})(st|nd|rd|th)?(?:\\s*[-–]\\s*(\\d{1,2}))?(?:,?\\s+(20\\d\\d))?\\b");
    return pattern;
}

const QString& dayFirstPattern()
{
    static const QString pattern = QStringLiteral("(?i)\\b(\\d{1,2})(st|nd|rd|th)?[- .]+(")
        + keyAlternation(sourceMonthNumbers()) + QStringLiteral(")\\.?\\b(?:,?\\s+(20\\d\\d))?");
    return pattern;
}

const QString& weekdayPattern()
{
    static const QString pattern =
        QStringLiteral("(?i)\\b(") + keyAlternation(weekdayNumbers()) + QStringLiteral(")\\.?\\b");
    return pattern;
}

// A second day written against the one date the patterns found: "March
// 3rd–5th" (the span end carries a suffix, so the month-first form stops
// after the first day), "3–5 March" (the day-first form never names a span),
// "3 to 5 March" and "March 3rd and 5th" all name two days, which is two
// dates in one phrase. A number that is the hour of a time of day ("March 5
// – 11:59 pm") or its minutes ("23:59 – 5 March") is no second day.
const QString dayJoiner = QStringLiteral("(?:\\s*[-–&]|\\s+(?:to|and|or|through|thru|till|until))\\s*");
const QString clockAfterHour = QStringLiteral("(?:\\s*[:.]\\s*\\d{2}|\\s*[ap]\\.?m\\b)");
const QString secondDayAfterPattern =
    QStringLiteral("(?i)^") + dayJoiner + QStringLiteral("\\d{1,2}(?!\\d)(?!") + clockAfterHour + QStringLiteral(")");
const QString secondDayBeforePattern =
    QStringLiteral("(?i)(?<![\\d:.])\\d{1,2}(?:st|nd|rd|th)?") + dayJoiner + QStringLiteral("$");
// What follows a span end that was really the hour of a time of day.
const QString clockRestPattern = QStringLiteral("(?i)^") + clockAfterHour;

QString expectedOrdinalSuffix(int day)
{
    const int lastTwo = day % 100;
    if (lastTwo >= 10 && lastTwo <= 20)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

// Sunday = 1 ... Saturday = 7, in the proleptic Gregorian calendar.
std::optional<int> weekdayOf(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date.dayOfWeek() % 7 + 1;
}

std::optional<int> lookup(const std::map<QString, int>& table, const QString& name)
{
    const auto found = table.find(name.toLower());
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

struct DateParts {
    int month = 0;
    int day = 0;
    std::optional<int> year;
    std::optional<int> spanEnd;
    QString suffix;
};

} // namespace

Json blankSourceDateRecord()
{
    return Json{{"year", nullptr}, {"month", nullptr}, {"day", nullptr},
                {"year_basis", "UNKNOWN"}, {"date_state", "UNKNOWN"}};
}

Json parseSourceDate(const QString& phrase, const QString& sourceText, const QString& yearContext)
{
    Json record = blankSourceDateRecord();
    DateParts parts;
    bool explicitYear = false;

    const std::vector<RegexMatch> numeric = regexMatches(numericDatePattern, phrase);
    if (numeric.size() >= 2)
        return record;
    if (numeric.size() == 1) {
        // Only the numeric dates of the whole source decide which component
        // is the month; the phrase alone never does.
        bool monthFirst = false;
        bool dayFirst = false;
        for (const RegexMatch& match : regexMatches(numericDatePattern, sourceText)) {
            if (asciiDecimal(matchGroupText(sourceText, match, 2)).value_or(0) > 12)
                monthFirst = true;
            if (asciiDecimal(matchGroupText(sourceText, match, 1)).value_or(0) > 12)
                dayFirst = true;
        }
        if (monthFirst == dayFirst)
            return record;
        record["numeric_order_basis"] = monthFirst ? "SAME_SOURCE_UNAMBIGUOUS_MDY" : "SAME_SOURCE_UNAMBIGUOUS_DMY";
        const auto first = asciiDecimal(matchGroupText(phrase, numeric.front(), 1));
        const auto second = asciiDecimal(matchGroupText(phrase, numeric.front(), 2));
        const auto year = asciiDecimal(matchGroupText(phrase, numeric.front(), 3));
        if (!first || !second || !year)
            return record;
        parts.month = monthFirst ? *first : *second;
        parts.day = monthFirst ? *second : *first;
        parts.year = year;
        explicitYear = true;
    } else {
        const std::vector<RegexMatch> monthFirst = regexMatches(monthFirstPattern(), phrase);
        const std::vector<RegexMatch> dayFirst = regexMatches(dayFirstPattern(), phrase);
        if (monthFirst.size() + dayFirst.size() != 1)
            return record;
        std::optional<int> month;
        std::optional<int> day;
        if (!monthFirst.empty()) {
            const RegexMatch& match = monthFirst.front();
            const QString rest = phrase.mid(match.group(0).end());
            // A phrase the parser cannot read to its end names no date it
            // may trust: an unsettled search counts as a second day.
            if (mayMatchPattern(secondDayAfterPattern, rest))
                return record;
            month = lookup(sourceMonthNumbers(), matchGroupText(phrase, match, 1));
            day = asciiDecimal(matchGroupText(phrase, match, 2));
            parts.suffix = matchGroupText(phrase, match, 3);
            parts.year = asciiDecimal(matchGroupText(phrase, match, 5));
            // "March 5 – 11:59 pm" is a day and a time, not the span 5–11.
            const RegexSearch clock = regexSearch(clockRestPattern, rest);
            if (!clock.complete())
                return record;
            if (clock.matches.empty())
                parts.spanEnd = asciiDecimal(matchGroupText(phrase, match, 4));
        } else {
            const RegexMatch& match = dayFirst.front();
            if (mayMatchPattern(secondDayBeforePattern, phrase.left(match.group(0).start)))
                return record;
            day = asciiDecimal(matchGroupText(phrase, match, 1));
            parts.suffix = matchGroupText(phrase, match, 2);
            month = lookup(sourceMonthNumbers(), matchGroupText(phrase, match, 3));
            parts.year = asciiDecimal(matchGroupText(phrase, match, 4));
        }
        if (!month || !day)
            return record;
        parts.month = *month;
        parts.day = *day;
        if (parts.spanEnd == 0)
            parts.spanEnd.reset();
        if (!parts.suffix.isEmpty() && parts.suffix.toLower() != expectedOrdinalSuffix(parts.day))
            return record;
        explicitYear = parts.year.has_value();
        // A year written in the phrase but not attached to the date ("5-Mar-
        // 2025") is not read, and it also keeps the context from lending a
        // different year: the phrase's own year wins over the context.
        const bool phraseWritesYear = !regexMatches(yearPattern, phrase).empty();
        if (!explicitYear && !phraseWritesYear && !yearContext.isEmpty() && sourceText.contains(yearContext)) {
            const std::vector<RegexMatch> years = regexMatches(yearPattern, yearContext);
            if (years.size() == 1)
                parts.year = asciiDecimal(matchGroupText(yearContext, years.front(), 1));
        }
    }

    const int monthLength = maximumDaysInMonth(parts.month);
    if (monthLength == 0 || parts.day < 1 || parts.day > monthLength)
        return record;
    if (parts.spanEnd && (*parts.spanEnd < parts.day || *parts.spanEnd > monthLength))
        return record;
    if (parts.month == 2 && parts.year && !isGregorianLeapYear(*parts.year)
        && (parts.day == 29 || parts.spanEnd == 29))
        return record;

    std::optional<int> statedWeekday;
    const std::vector<RegexMatch> weekdays = regexMatches(weekdayPattern(), phrase);
    if (weekdays.size() == 1 && parts.year) {
        statedWeekday = lookup(weekdayNumbers(), matchGroupText(phrase, weekdays.front(), 1));
        if (!statedWeekday)
            return record;
    }
    if (!parts.spanEnd && statedWeekday && weekdayOf(*parts.year, parts.month, parts.day) != statedWeekday)
        return record;

    record["month"] = parts.month;
    record["day"] = parts.day;
    record["year_basis"] = explicitYear ? "EXPLICIT_DATE" : (parts.year ? "LOCATED_SOURCE_YEAR_CONTEXT" : "UNKNOWN");
    if (parts.year)
        record["year"] = *parts.year;
    if (!parts.spanEnd) {
        record["date_state"] = "LOCAL_DATE_COMPONENTS";
        return record;
    }
    record["range_end_day"] = *parts.spanEnd;
    record["date_state"] = "LOCAL_DATE_RANGE";
    if (statedWeekday) {
        std::vector<int> matching;
        for (int day = parts.day; day <= *parts.spanEnd; ++day) {
            if (weekdayOf(*parts.year, parts.month, day) == statedWeekday)
                matching.push_back(day);
        }
        if (matching.size() == 1) {
            record["day"] = matching.front();
            record["date_state"] = "LOCAL_DATE_FROM_EXPLICIT_RANGE_WEEKDAY";
        }
    }
    return record;
}

} // namespace fw
