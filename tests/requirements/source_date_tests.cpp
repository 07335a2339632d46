/*
 * Pins down how parseSourceDate turns a short phrase into a JSON record of year, month, day and
 * the basis for each choice, and what the month and role vocabularies hold. The tests pass phrases
 * through parse(), which fills in the source and year context, and compare the whole record with
 * one built by day(), by JSON text or from blank. A phrase that names two days or an impossible
 * one is expected to give the blank record, while a year that cannot be tied to the date is left
 * null and the day is kept.
 */
#include "requirements/analysis/source_date.h"
#include "requirements/analysis/source_vocabularies.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

struct DateCase {
    const char* phrase;
    const char* source;      // nullptr: the phrase itself
    const char* yearContext; // nullptr: none
    const char* expected;    // the whole record as JSON
};

// With a null source the phrase serves as its own source, so it is certain to be found there. A
// null yearContext becomes a null QString, while "" becomes an empty one; the tests expect no year
// from either.
Json parse(const DateCase& c)
{
    const QString phrase = QString::fromUtf8(c.phrase);
    const QString source = c.source ? QString::fromUtf8(c.source) : phrase;
    return parseSourceDate(phrase, source, c.yearContext ? QString::fromUtf8(c.yearContext) : QString());
}

// Records are compared whole, so a refused phrase must also lack extra keys such as range_end_day
// or numeric_order_basis.
constexpr const char* blank = R"({"year":null,"month":null,"day":null,"year_basis":"UNKNOWN","date_state":"UNKNOWN"})";

// An absent year is written as JSON null, not left out, because the comparison covers keys as well
// as values. The basis is passed separately since a known year can come from the phrase or from
// its context.
Json day(int month, int dayOfMonth, std::optional<int> year, const char* basis)
{
    return Json{{"year", year ? Json(*year) : Json(nullptr)}, {"month", month}, {"day", dayOfMonth},
                {"year_basis", basis}, {"date_state", "LOCAL_DATE_COMPONENTS"}};
}

} // namespace

TEST(SourceVocabularies, RolesAndMonthsAreFixed)
{
    // The assertion stops the test on a wrong size, so front() and back() are not called on an
    // empty list.
    ASSERT_EQ(sourceDateRoles().size(), 10);
    EXPECT_EQ(sourceDateRoles().front(), QStringLiteral("FINAL_DEADLINE"));
    EXPECT_EQ(sourceDateRoles().back(), QStringLiteral("REDUCED_CREDIT_CUTOFF"));
    // Twelve full names, eleven three-letter forms (may is its own short form) and the extra sept
    // make 24.
    EXPECT_EQ(sourceMonthNumbers().size(), 24u);
    EXPECT_EQ(sourceMonthNumbers().at(QStringLiteral("sept")), 9);
    // Keys are lower case without a dot, so spellings such as "SEPT" and "Mar." have to be reduced
    // before they are looked up.
    EXPECT_EQ(sourceMonthNumbers().count(QStringLiteral("sept.")), 0u);
    EXPECT_EQ(sourceMonthNumbers().count(QStringLiteral("Sept")), 0u);
    // Keys come out sorted, which puts a short form before its longer one, as in apr|april. A
    // pattern that tries alternatives from left to right needs something after the group to push
    // it on to the longer name.
    EXPECT_EQ(keyAlternation(sourceMonthNumbers()),
              QStringLiteral("apr|april|aug|august|dec|december|feb|february|jan|january|jul|july|jun|june|mar|"
                             "march|may|nov|november|oct|october|sep|sept|september"));
}

TEST(SourceDate, SingleDaysAndYears)
{
    EXPECT_EQ(parse({"March 5", nullptr, "", nullptr}), day(3, 5, std::nullopt, "UNKNOWN"));
    EXPECT_EQ(parse({"Mar. 5th, 2025", nullptr, nullptr, nullptr}), day(3, 5, 2025, "EXPLICIT_DATE"));
    EXPECT_EQ(parse({"5 March 2025", nullptr, nullptr, nullptr}), day(3, 5, 2025, "EXPLICIT_DATE"));
    EXPECT_EQ(parse({"SEPT 5", nullptr, nullptr, nullptr}), day(9, 5, std::nullopt, "UNKNOWN"));
    // The hyphen does not attach the year, so day and month are read and the year stays unknown.
    EXPECT_EQ(parse({"5-Mar-2025", nullptr, nullptr, nullptr}), day(3, 5, std::nullopt, "UNKNOWN"));
    // A year the parser does not accept is dropped without losing the day.
    EXPECT_EQ(parse({"March 5, 1999", nullptr, nullptr, nullptr}), day(3, 5, std::nullopt, "UNKNOWN"));
}

TEST(SourceDate, OrdinalSuffixesMustFitTheDay)
{
    // 11, 12 and 13 take "th" despite their last digit, while 21 and 22 follow it. A wrong suffix
    // refuses the phrase instead of being ignored.
    for (const char* wrong : {"March 1th", "March 11st", "March 22th"})
        EXPECT_EQ(parse({wrong, nullptr, nullptr, nullptr}), Json::parse(blank)) << wrong;
    const std::vector<std::pair<const char*, int>> right{
        {"March 11th", 11}, {"March 12th", 12}, {"March 13th", 13}, {"March 21st", 21}, {"March 22nd", 22}};
    for (const auto& [phrase, expectedDay] : right)
        EXPECT_EQ(parse({phrase, nullptr, nullptr, nullptr}), day(3, expectedDay, std::nullopt, "UNKNOWN")) << phrase;
}

TEST(SourceDate, TwoDatesOrImpossibleDaysGiveTheBlankRecord)
{
    // Several of these fail on the calendar: 2026 has no 29 February, 9-3 runs backwards, April
    // ends at 30, and 7 March 2025 was a Friday, not a Thursday.
    for (const char* phrase : {"March 5 and March 6", "5 March to April 2", "February 29, 2026", "February 30",
                               "April 31", "March 9-3", "April 28–31", "Thursday, March 7, 2025", "",
                               // A day span written against a single-day form names two days.
                               "March 3rd–5th", "3–5 March", "3-5 March", "3rd - 5th March", "3 – 5 March",
                               // So does one joined by a word: only a dash between two numbers
                               // after the month names a span the parser reads.
                               "3 to 5 March", "between 3 and 5 March", "March 3rd to 5th", "March 3rd and 5th",
                               "3rd through 5th March", "March 3 or 4"}) {
        EXPECT_EQ(parse({phrase, nullptr, nullptr, nullptr}), Json::parse(blank)) << phrase;
    }
}

TEST(SourceDate, AClockBesideTheDayIsNotASecondDay)
{
    // A dash between the date and a time of day, or a time before the date,
    // leaves one day; the time is read elsewhere.
    for (const char* phrase : {"March 5 – 11:59 pm", "March 5 - 11.59pm", "March 5 – 9 am", "March 5 11:59 pm",
                               "5 March, 11:59 pm", "23:59 – 5 March"})
        EXPECT_EQ(parse({phrase, nullptr, nullptr, nullptr}), day(3, 5, std::nullopt, "UNKNOWN")) << phrase;
    // Read as a span, 25–11 would run backwards and be refused like "March 9-3", so the clock must
    // be recognised before the dash is taken for a range.
    EXPECT_EQ(parse({"March 25 – 11:59 pm", nullptr, nullptr, nullptr}), day(3, 25, std::nullopt, "UNKNOWN"));
    EXPECT_EQ(parse({"March 3–5", nullptr, nullptr, nullptr}),
              Json::parse(R"({"year":null,"month":3,"day":3,"year_basis":"UNKNOWN","date_state":"LOCAL_DATE_RANGE",)"
                          R"("range_end_day":5})"));
}

TEST(SourceDate, LeapDaysSpansAndWeekdays)
{
    // Without a year 29 February is possible, so it is kept; a year is needed to rule it out.
    EXPECT_EQ(parse({"February 29", nullptr, nullptr, nullptr}), day(2, 29, std::nullopt, "UNKNOWN"));
    EXPECT_EQ(parse({"February 29, 2028", nullptr, nullptr, nullptr}), day(2, 29, 2028, "EXPLICIT_DATE"));
    EXPECT_EQ(parse({"March 3–9", nullptr, nullptr, nullptr}),
              Json::parse(R"({"year":null,"month":3,"day":3,"year_basis":"UNKNOWN","date_state":"LOCAL_DATE_RANGE",)"
                          R"("range_end_day":9})"));
    // The weekday picks the day inside the span: 5 March 2026 is the Thursday between 3 and 9, so
    // day becomes 5 while range_end_day stays 9.
    EXPECT_EQ(parse({"Thursday, March 3–9, 2026", nullptr, nullptr, nullptr}),
              Json::parse(R"({"year":2026,"month":3,"day":5,"year_basis":"EXPLICIT_DATE",)"
                          R"("date_state":"LOCAL_DATE_FROM_EXPLICIT_RANGE_WEEKDAY","range_end_day":9})"));
    // Without a year the weekday cannot be placed, so the day remains the start of the span.
    EXPECT_EQ(parse({"Thursday, March 3–9", nullptr, nullptr, nullptr}),
              Json::parse(R"({"year":null,"month":3,"day":3,"year_basis":"UNKNOWN","date_state":"LOCAL_DATE_RANGE",)"
                          R"("range_end_day":9})"));
    EXPECT_EQ(parse({"Friday, March 7, 2025", nullptr, nullptr, nullptr}), day(3, 7, 2025, "EXPLICIT_DATE"));
    // The weekday is not held against a date without a year, since 7 March does fall on a Thursday
    // in some years, such as 2024.
    EXPECT_EQ(parse({"Thursday, March 7", nullptr, nullptr, nullptr}), day(3, 7, std::nullopt, "UNKNOWN"));
    // 3 March 2025 is a Monday, one of the two weekdays named.
    EXPECT_EQ(parse({"Mon/Wed, March 3, 2025", nullptr, nullptr, nullptr}), day(3, 3, 2025, "EXPLICIT_DATE"));
    // A span of 29 February in a common year.
    EXPECT_EQ(parse({"Feb 27-29, 2026", nullptr, nullptr, nullptr}), Json::parse(blank));
}

TEST(SourceDate, NumericDatesTakeTheirOrderFromTheSource)
{
    Json dmy = Json::parse(blank);
    dmy.update(Json{{"year", 2025}, {"month", 4}, {"day", 3}, {"year_basis", "EXPLICIT_DATE"},
                    {"date_state", "LOCAL_DATE_COMPONENTS"}, {"numeric_order_basis", "SAME_SOURCE_UNAMBIGUOUS_DMY"}});
    // 3/4 can be read both ways, but 25/12 has no month 25, so the source writes the day first and
    // the result is 3 April.
    EXPECT_EQ(parse({"3/4/2025", "Due 3/4/2025; exam 25/12/2025", nullptr, nullptr}), dmy);
    Json mdy = dmy;
    mdy.update(Json{{"month", 3}, {"day", 4}, {"numeric_order_basis", "SAME_SOURCE_UNAMBIGUOUS_MDY"}});
    // Here 12/25 puts the month first, giving 4 March. The context "Fall 2024" changes nothing
    // because the phrase carries its own year.
    EXPECT_EQ(parse({"3/4/2025", "Due 3/4/2025; exam 12/25/2025", "Fall 2024", nullptr}), mdy);
    // Another date as ambiguous as the first settles no order, and in the next check two dates
    // that prove opposite orders settle none either.
    EXPECT_EQ(parse({"3/4/2025", "Due 3/4/2025 and 4/5/2025", nullptr, nullptr}), Json::parse(blank));
    EXPECT_EQ(parse({"3/4/2025", "3/4/2025, 12/25/2025, 25/12/2025", nullptr, nullptr}), Json::parse(blank));
    // 12/25 does settle the order here, but the phrase itself names two days.
    EXPECT_EQ(parse({"3/4/2025 or 3/5/2025", "3/4/2025 or 3/5/2025 12/25/2025", nullptr, nullptr}),
              Json::parse(blank));
    // The order was settled before the impossible day was found.
    Json invalid = Json::parse(blank);
    invalid["numeric_order_basis"] = "SAME_SOURCE_UNAMBIGUOUS_MDY";
    EXPECT_EQ(parse({"2/30/2025", "2/30/2025 12/25/2025", nullptr, nullptr}), invalid);
}

TEST(SourceDate, YearContextMustBeInTheSourceAndHoldOneYear)
{
    const char* source = "Spring 2025 schedule. Quiz March 5.";
    EXPECT_EQ(parse({"March 5", source, "Spring 2025", nullptr}), day(3, 5, 2025, "LOCATED_SOURCE_YEAR_CONTEXT"));
    // The whole context text must occur in the source; sharing the year 2025 is not enough.
    EXPECT_EQ(parse({"March 5", source, "Fall 2025", nullptr}), day(3, 5, std::nullopt, "UNKNOWN"));
    // This context is in the source but holds two years, so neither is chosen.
    EXPECT_EQ(parse({"March 5", "2024–2025 Quiz March 5", "2024–2025", nullptr}),
              day(3, 5, std::nullopt, "UNKNOWN"));
    // A year written in the phrase wins over the context: attached, it is
    // read; written but not attached, the context may not replace it.
    EXPECT_EQ(parse({"March 5, 2026", source, "Spring 2025", nullptr}), day(3, 5, 2026, "EXPLICIT_DATE"));
    EXPECT_EQ(parse({"5-Mar-2026", "Spring 2025: 5-Mar-2026", "Spring 2025", nullptr}),
              day(3, 5, std::nullopt, "UNKNOWN"));
}

TEST(SourceDate, DigitsOfOtherScriptsAreRefused)
{
    // The 5 here is a full-width character. Unicode classes it as a digit, so a check that accepts
    // any Unicode digit would let it through.
    EXPECT_EQ(parse({"March ５", nullptr, nullptr, nullptr}), Json::parse(blank));
}
