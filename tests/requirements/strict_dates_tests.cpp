/*
 * Exercises the strict date, clock and timestamp parsers and the validity window built on such
 * texts. The parser tables pair a text with its exact result or with a marker for refusal, so near
 * misses stand beside accepted forms. The window tests then probe each bound one second apart,
 * first with days alone and then with days mixed with instants, where a day has no fixed place in
 * UTC.
 */
#include "requirements/documents/strict_dates.h"
#include "requirements/documents/validity_window.h"

#include <gtest/gtest.h>

using namespace fw;

// These tables also run with the machine in the zones furthest east and
// west of UTC: nothing here may depend on the machine's own zone.

namespace {

// Meant for well-formed literals only: Qt returns an invalid QDateTime for text it cannot parse,
// and nothing here checks for that.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

} // namespace

TEST(ParseLocalDateString, OnlyRealDaysInTheCanonicalForm)
{
    struct Case {
        const char* text;
        const char* start; // nullptr: refused
    };
    // Each refused text breaks one part of the form: field width, separator, sign, surrounding
    // blanks, or a day the calendar lacks. February 29 passes in 2024 and fails in 2025. Digits of
    // another script are refused although Unicode counts them as digits.
    const Case cases[] = {
        {"2025-09-01", "2025-09-01T00:00:00Z"},
        {"2024-02-29", "2024-02-29T00:00:00Z"},
        {"0999-01-01", "0999-01-01T00:00:00Z"},
        {"2025-12-31", "2025-12-31T00:00:00Z"},
        {"2025-02-29", nullptr},
        {"2025-04-31", nullptr},
        {"2025-9-01", nullptr},
        {"25-09-01", nullptr},
        {"2025-09-1", nullptr},
        {"2025/09/01", nullptr},
        {"2025-09-01T10:00", nullptr},
        {"2025-09-01 ", nullptr},
        {" 2025-09-01", nullptr},
        {"-2025-09-01", nullptr},
        {"2025-00-10", nullptr},
        {"2025-10-00", nullptr},
        {"2025-13-01", nullptr},
        {"+202-09-01", nullptr},
        {"2025-+9-01", nullptr},
        {"0000-01-01", nullptr},
        {"\u0662\u0660\u0662\u0665-09-01", nullptr},
        {"", nullptr},
    };
    for (const Case& item : cases) {
        const auto parsed = parseLocalDateString(QString::fromUtf8(item.text));
        if (!item.start) {
            EXPECT_FALSE(parsed) << item.text;
            // A refused text has no value to dereference below.
            continue;
        }
        ASSERT_TRUE(parsed) << item.text;
        EXPECT_EQ(isoInstantText(*parsed), QString::fromLatin1(item.start)) << item.text;
        // Checked apart from the text, because the result must itself be a UTC value and not a
        // local time that names the same moment.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << item.text;
    }
}

TEST(CharacterCounts, UserPerceivedCharacters)
{
    // The letter with its combining accent is two code units and the emoji a surrogate pair, yet
    // each counts as one character; an empty string keeps its place with 0.
    EXPECT_EQ(characterCounts({QStringLiteral("2025"), QStringLiteral("e\u0301"), QString(), QStringLiteral("😀")}),
              (QList<qsizetype>{4, 1, 0, 1}));
}

TEST(ClockSecondsOfDay, TwoDigitPiecesInRange)
{
    struct Case {
        const char* text;
        int seconds; // -1: refused
    };
    // 07:30:05 is 7 × 3600 + 30 × 60 + 5 = 27005. Seconds are optional, but a trailing colon is
    // refused, as are second 60 and the full-width digit in the last case.
    const Case cases[] = {
        {"23:59", 86340}, {"00:00", 0},  {"07:30:05", 27005}, {"09:00:00", 32400}, {"24:00", -1},
        {"12:60", -1},    {"12:30:60", -1}, {"7:30", -1},      {"07:3", -1},       {"07:30:00:00", -1},
        {"+7:30", -1},    {"-1:30", -1}, {"07:30:", -1},     {"", -1},           {"0７:30", -1},
    };
    for (const Case& item : cases) {
        const auto seconds = clockSecondsOfDay(QString::fromUtf8(item.text));
        // The marker is negative because 0 is a real result, that of 00:00.
        if (item.seconds < 0)
            EXPECT_FALSE(seconds) << item.text;
        else
            EXPECT_EQ(seconds, item.seconds) << item.text;
    }
}

TEST(NormalizeISOTimestamp, StrictDaysAndZonedTimes)
{
    struct Case {
        const char* text;
        const char* value; // nullptr: refused
        bool instant;
    };
    // The offset is subtracted to reach UTC, which can change the day: 09:30 at +14:00 is 19:30 on
    // the day before. A time without a zone is refused, since its instant would be a guess; a bare
    // day is accepted but marked as no instant. Fourteen hours is the largest offset, so +14:01
    // fails.
    const Case cases[] = {
        {"2025-03-10", "2025-03-10T00:00:00Z", false},
        {"2025-03-10T09:30Z", "2025-03-10T09:30:00Z", true},
        {"2025-03-10T09:30+08:00", "2025-03-10T01:30:00Z", true},
        {"2025-03-10T09:30:15.250+08:00", "2025-03-10T01:30:15.250Z", true},
        {"2025-03-10T09:30+14:00", "2025-03-09T19:30:00Z", true},
        {"2025-03-10T09:30-14:00", "2025-03-10T23:30:00Z", true},
        {"2025-03-10T09:30", nullptr, false},
        {"2025-03-10 09:30Z", nullptr, false},
        {"2025-03-10t09:30Z", nullptr, false},
        {"2025-02-30T09:30Z", nullptr, false},
        {"2025-03-10T09:30+14:01", nullptr, false},
        {"2025-03-10T09:30+13:60", nullptr, false},
        {"2025-03-10T09:30+15:00", nullptr, false},
        {"2025-03-10T24:30Z", nullptr, false},
        {"2025-03-10T09:30Z\n", nullptr, false},
        {"soon", nullptr, false},
    };
    for (const Case& item : cases) {
        const auto value = normalizeISOTimestamp(QString::fromUtf8(item.text));
        if (!item.value) {
            EXPECT_FALSE(value) << item.text;
            continue;
        }
        ASSERT_TRUE(value) << item.text;
        // QDateTime equality compares moments, so the instant flag needs its own check: a bare day
        // and midnight UTC have equal values.
        EXPECT_EQ(value->value, utc(item.value)) << item.text;
        EXPECT_EQ(value->instant, item.instant) << item.text;
    }
}

TEST(ValidityWindowState, DayRulesHoldInEveryZone)
{
    // With days only, the start is included and the end is not: the last valid second is 23:59:59
    // on March 11.
    const Json window{{"valid_from", "2025-03-10"}, {"valid_until", "2025-03-12"}};
    EXPECT_FALSE(validityWindowState(window, utc("2025-03-09T23:59:59Z")));
    EXPECT_TRUE(validityWindowState(window, utc("2025-03-10T00:00:00Z")));
    EXPECT_TRUE(validityWindowState(window, utc("2025-03-11T23:59:59Z")));
    EXPECT_FALSE(validityWindowState(window, utc("2025-03-12T00:00:00Z")));

    const QDateTime inside = utc("2025-03-11T12:00:00Z");
    Json action = window;
    // The action date must lie in the same half-open window, so March 12 is refused even though
    // the reference time is inside.
    action["for_action_date"] = "2025-03-12";
    EXPECT_FALSE(validityWindowState(action, inside));
    action["for_action_date"] = "2025-03-11";
    EXPECT_TRUE(validityWindowState(action, inside));
    action["for_action_date"] = "2025-03-09";
    EXPECT_FALSE(validityWindowState(action, inside));

    // Equal bounds leave an empty window, because the excluded end falls on the included start.
    EXPECT_FALSE(validityWindowState(Json{{"valid_from", "2025-03-10"}, {"valid_until", "2025-03-10"}},
                                     utc("2025-03-10T00:00:00Z")));
    // No bounds, empty or mistyped bounds: valid always.
    EXPECT_TRUE(validityWindowState(Json::object(), inside));
    EXPECT_TRUE(validityWindowState(Json{{"valid_from", ""}, {"valid_until", 5}}, inside));
    // A bound that is present but unreadable invalidates the record.
    Json unreadable = window;
    unreadable["valid_until"] = "soon";
    EXPECT_FALSE(validityWindowState(unreadable, inside));
    // A blank is not an empty string: "" counts as no bound, while " " is a bound that cannot be
    // read.
    unreadable["valid_until"] = " ";
    EXPECT_FALSE(validityWindowState(unreadable, inside));
}

TEST(ValidityWindowState, InstantRulesWidenDayBoundsByFourteenHours)
{
    // One bound with a time is enough to leave the day-only rules. The starting day then counts
    // from its latest midnight on earth, at UTC-14, which is 14:00Z.
    const Json startsOnDay{{"valid_from", "2025-03-10"}, {"valid_until", "2025-03-20T00:00:00Z"}};
    EXPECT_FALSE(validityWindowState(startsOnDay, utc("2025-03-10T13:59:59Z")));
    EXPECT_TRUE(validityWindowState(startsOnDay, utc("2025-03-10T14:00:00Z")));

    // The ending day closes at its earliest midnight, at UTC+14, which is 10:00Z on March 19. Both
    // day bounds thus move inward, and the window holds only where it would hold in every zone.
    const Json endsOnDay{{"valid_from", "2025-03-10T00:00:00Z"}, {"valid_until", "2025-03-20"}};
    EXPECT_TRUE(validityWindowState(endsOnDay, utc("2025-03-19T09:59:59Z")));
    EXPECT_FALSE(validityWindowState(endsOnDay, utc("2025-03-19T10:00:00Z")));

    const QDateTime inside = utc("2025-03-12T00:00:00Z");
    Json action = endsOnDay;
    // March 10 can begin before the window opens at 00:00Z, since midnight at UTC+14 is 10:00Z on
    // March 9. March 11 fits whole.
    action["for_action_date"] = "2025-03-10";
    EXPECT_FALSE(validityWindowState(action, inside));
    action["for_action_date"] = "2025-03-11";
    EXPECT_TRUE(validityWindowState(action, inside));
    // A date-only action spans 38 hours: 2025-03-18 ends at 2025-03-19T14:00Z,
    // after the narrowed end 2025-03-19T10:00Z.
    action["for_action_date"] = "2025-03-18";
    EXPECT_FALSE(validityWindowState(action, inside));
    // Given as an instant, the same day is a single moment that needs no allowance for zones and
    // lies before the end.
    action["for_action_date"] = "2025-03-18T12:00:00Z";
    EXPECT_TRUE(validityWindowState(action, inside));
    // The action date is never compared with the reference instant.
    action["for_action_date"] = "2025-03-11T00:00:00Z";
    EXPECT_TRUE(validityWindowState(action, utc("2025-03-15T00:00:00Z")));
}
