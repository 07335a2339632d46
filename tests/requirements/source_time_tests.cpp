/*
 * Checks the parsers that read a time of day and a time zone out of free source text. The helpers
 * build the complete expected record, so comparisons also catch keys that should be absent. Text
 * that is malformed or allows two readings gives the blank time record or the UNKNOWN zone rather
 * than a guess.
 */
#include "requirements/analysis/source_time.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json timeOf(const char* text)
{
    return parseSourceTimeOfDay(QString::fromUtf8(text));
}

Json zoneOf(const char* text)
{
    return parseSourceTimeZone(QString::fromUtf8(text));
}

Json single(const char* start)
{
    return Json{{"start_time", start}, {"end_time", nullptr}, {"time_state", "LOCAL_TIME"}, {"time_precision", "MINUTE"}};
}

Json interval(const char* start, const char* end, const char* basis)
{
    // The basis is added only when given, because a 24-hour interval has no am or pm to explain
    // and its record lacks the key.
    Json record{{"start_time", start}, {"end_time", end}, {"time_state", "LOCAL_INTERVAL"}, {"time_precision", "MINUTE"}};
    if (basis)
        record["meridiem_basis"] = basis;
    return record;
}

Json zone(const char* name, std::optional<int> offset)
{
    // Without an offset the key is left out, not set to null; ET is known by name only.
    Json record{{"timezone", name}};
    if (offset)
        record["utc_offset_seconds"] = *offset;
    return record;
}

} // namespace

TEST(SourceTimeOfDay, SingleClockReadings)
{
    EXPECT_EQ(timeOf("due 11:59 PM"), single("23:59"));
    EXPECT_EQ(timeOf("12 am"), single("00:00"));
    EXPECT_EQ(timeOf("12 pm"), single("12:00"));
    EXPECT_EQ(timeOf("23:59"), single("23:59"));
    EXPECT_EQ(timeOf("11:59 PM GMT-5"), single("23:59"));
    // A bare hour such as "due at 5" is not a time, and the digits of UTC+8 are not taken for one.
    for (const char* text : {"0 am", "13 pm", "9:75 am", "24:00", "9 to 5", "UTC+8", "", "due at 5"})
        EXPECT_EQ(timeOf(text), blankSourceTimeRecord()) << text;
}

TEST(SourceTimeOfDay, Intervals)
{
    // One suffix serves both ends: 1:30-3pm becomes 13:30 to 15:00.
    EXPECT_EQ(timeOf("office hours 9–11am"), interval("09:00", "11:00", "SHARED_EXPLICIT_SUFFIX"));
    EXPECT_EQ(timeOf("1:30-3pm"), interval("13:30", "15:00", "SHARED_EXPLICIT_SUFFIX"));
    EXPECT_EQ(timeOf("10am to 2pm"), interval("10:00", "14:00", "EXPLICIT_ENDPOINTS"));
    EXPECT_EQ(timeOf("11am-12pm"), interval("11:00", "12:00", "EXPLICIT_ENDPOINTS"));
    EXPECT_EQ(timeOf("13:00-15:30"), interval("13:00", "15:30", nullptr));
    // Sharing pm in 11-1pm would give 23:00 to 13:00, which runs backwards, so it is refused, as
    // are intervals past midnight and texts with a further time.
    for (const char* text : {"11-1pm", "11-12pm", "22:00–02:00", "9-11am, later until 5pm", "due 11:59pm, late until 2am"})
        EXPECT_EQ(timeOf(text), blankSourceTimeRecord()) << text;
}

TEST(SourceTimeOfDay, ClockText)
{
    EXPECT_EQ(sourceClockText(1, 5, QStringLiteral("PM")), QStringLiteral("13:05"));
    EXPECT_EQ(sourceClockText(0, 0, QString()), QStringLiteral("00:00"));
    EXPECT_EQ(sourceClockText(24, 0, QString()), std::nullopt);
    EXPECT_EQ(sourceClockText(12, 60, QStringLiteral("am")), std::nullopt);
}

TEST(SourceTimeZone, NamedZonesAndOffsets)
{
    EXPECT_EQ(zoneOf("11:59 PM EST"), zone("EST", -18000));
    EXPECT_EQ(zoneOf("EDT"), zone("EDT", -14400));
    EXPECT_EQ(zoneOf("UTC"), zone("UTC", 0));
    EXPECT_EQ(zoneOf("GMT"), zone("GMT", 0));
    EXPECT_EQ(zoneOf("11:59 PM ET"), zone("ET", std::nullopt));
    // Offsets are normalized to a UTC name with two-digit parts: +5:45 is 5 × 3600 + 45 × 60 =
    // 20700 seconds. Two spellings of the same offset, as in GMT+8 (UTC+8), are no conflict.
    EXPECT_EQ(zoneOf("UTC+8"), zone("UTC+08:00", 28800));
    EXPECT_EQ(zoneOf("GMT -3:30"), zone("UTC-03:30", -12600));
    EXPECT_EQ(zoneOf("utc+5:45"), zone("UTC+05:45", 20700));
    EXPECT_EQ(zoneOf("UTC−5"), zone("UTC-05:00", -18000));
    EXPECT_EQ(zoneOf("UTC-0"), zone("UTC+00:00", 0));
    EXPECT_EQ(zoneOf("UTC+14"), zone("UTC+14:00", 50400));
    EXPECT_EQ(zoneOf("GMT+8 (UTC+8)"), zone("UTC+08:00", 28800));
    EXPECT_EQ(zoneOf("EST and EST"), zone("EST", -18000));
}

TEST(SourceTimeZone, AmbiguousOrMalformedZonesAreUnknown)
{
    // Fourteen hours is the limit, so UTC+14:30 fails where UTC+14 passes. Differently named zones
    // conflict even at equal offsets, as with UTC or GMT.
    for (const char* text : {"UTC+14:30", "UTC+15", "UTC+5:75", "UTC+123", "UTC+5:3", "UTC+05:30:00", "EST or EDT",
                             "UTC or GMT", "UTC, UTC+0", "", "UTC+"}) {
        EXPECT_EQ(zoneOf(text), zone("UNKNOWN", std::nullopt)) << text;
    }
}

TEST(SourceTimeZone, LowerCaseEstAndEtCountOnlyAfterATimeOfDay)
{
    EXPECT_EQ(zoneOf("due 11:59 pm et"), zone("ET", std::nullopt));
    EXPECT_EQ(zoneOf("due 23:59 est"), zone("EST", -18000));
    EXPECT_EQ(zoneOf("Smith et al. describe it"), zone("UNKNOWN", std::nullopt));
    EXPECT_EQ(zoneOf("c'est la vie"), zone("UNKNOWN", std::nullopt));
    // An ordinary word beside a real zone does not turn it into a conflict.
    EXPECT_EQ(zoneOf("Due 11:59 PM EST (see Smith et al.)"), zone("EST", -18000));
    // Other lower-case zone words keep counting wherever they stand.
    EXPECT_EQ(zoneOf("times are in gmt"), zone("GMT", 0));
}
