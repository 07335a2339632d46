/*
 * Pins how texts become instants and how instants become calendar days. Full date times go through
 * parseDate() and its cache, day keys are read and written with an AcademicCalendar, and a task's
 * due day is read in the zone of a clock. Expected values are built with utc() or zoned(), and
 * QDateTime compares instants, so the zone in which a result is expressed does not matter. The
 * cache and the ICU default locale belong to the whole process, so the tests that touch them
 * measure a difference or put the old value back.
 */
#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "language_fixture.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using fw::Json;
using fw::test::zoned;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

struct ParseCase {
    const char* text;
    std::optional<QDateTime> expected;
};

TEST(ParseDateTest, AcceptsOnlyInternetDateTimesWithAZone)
{
    // An offset is applied, so 14:00+08:00 is 06:00 UTC and 23:30-05:00 on 31 December is 04:30
    // UTC on 1 January of the next year. Fractions may have one or more digits and are kept to the
    // millisecond: .5 is 500 ms and .123456 is 123 ms. In the refused half, one row starts with a
    // full-width digit, so only ASCII digits count.
    const ParseCase cases[] = {
        {"2026-03-05T14:00:00Z", utc(2026, 3, 5, 14, 0)},
        {"2026-03-05T14:00:00.250Z", utc(2026, 3, 5, 14, 0, 0, 250)},
        {"2026-03-05T14:00:00.5Z", utc(2026, 3, 5, 14, 0, 0, 500)},
        {"2026-03-05T14:00:00.123456Z", utc(2026, 3, 5, 14, 0, 0, 123)},
        {"2026-03-05T14:00:00+08:00", utc(2026, 3, 5, 6, 0)},
        {"2026-03-05T14:00:00.250+08:00", utc(2026, 3, 5, 6, 0, 0, 250)},
        {"2026-12-31T23:30:00-05:00", utc(2027, 1, 1, 4, 30)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0)},
        // A bare day, a local time, loose spellings and impossible values.
        {"", std::nullopt},
        {"2026-03-05", std::nullopt},
        {"2026-03-05T14:00:00", std::nullopt},
        {"2026-03-05T14:00Z", std::nullopt},
        {"2026-03-05 14:00:00Z", std::nullopt},
        {"2026-03-05t14:00:00z", std::nullopt},
        {"2026-03-05T14:00:00+0800", std::nullopt},
        {"2026-03-05T14:00:00+08", std::nullopt},
        {"2026-03-05T14:00:00.Z", std::nullopt},
        {"2026-03-05T14:00:00Z ", std::nullopt},
        {" 2026-03-05T14:00:00Z", std::nullopt},
        {"2026-3-5T14:00:00Z", std::nullopt},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-03-05T24:00:00Z", std::nullopt},
        {"2026-03-05T14:60:00Z", std::nullopt},
        {"2026-03-05T14:00:60Z", std::nullopt},
        {"２026-03-05T14:00:00Z", std::nullopt},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(fw::parseDate(QString::fromUtf8(row.text)), row.expected);
        // The cached second read answers the same.
        EXPECT_EQ(fw::parseDate(QString::fromUtf8(row.text)), row.expected);
    }
}

TEST(ParseDateTest, CachesOnlySuccessfulParsesAndNeverTheEmptyText)
{
    // Other tests in the process may already have filled the cache, so only the difference is
    // checked. Neither entry point may add an entry for a text it could not parse.
    const int before = fw::parsedDateCacheCountForTesting();
    EXPECT_FALSE(fw::parseDate(QString()));
    EXPECT_FALSE(fw::parseISODate(QStringLiteral("not a date")));
    EXPECT_EQ(fw::parsedDateCacheCountForTesting(), before);
    // A time this process has not parsed yet, or a repeated run of this test
    // would find it cached already.
    static int runs = 0;
    // The first run parses 08:09:10, a repeated run in the same process 08:09:11, and so on, so
    // the count below rises by exactly one each time.
    const QString unseen = QDateTime(QDate(2031, 7, 1), QTime(8, 9, 10), QTimeZone::utc()).addSecs(runs++).toString(Qt::ISODate);
    EXPECT_TRUE(fw::parseISODate(unseen));
    EXPECT_EQ(fw::parsedDateCacheCountForTesting(), before + 1);
}

struct DayKeyCase {
    const char* text;
    std::optional<QDate> day;
};

TEST(DayKeyTest, ParseDayKeyNamesTheStartOfARealDay)
{
    // Day keys are read more loosely than date times: missing zeros, a leading hyphen and a
    // trailing "-x" are accepted. The rows fit a rule of exactly three whole numbers between
    // hyphens. "2026-03-05-06" has four, and "2026- 03-05" only two, as " 03" with its space does
    // not count. The numbers must then form a real day, so 29 February passes in 2024 but not in
    // 2026.
    const DayKeyCase cases[] = {
        {"2026-03-05", QDate(2026, 3, 5)},
        {"2026-3-5", QDate(2026, 3, 5)},
        {"2026-03-05-x", QDate(2026, 3, 5)},
        {"-2026-03-05", QDate(2026, 3, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        // The spring-forward and fall-back days of New York, and a new year.
        {"2026-03-08", QDate(2026, 3, 8)},
        {"2026-11-01", QDate(2026, 11, 1)},
        {"2027-01-01", QDate(2027, 1, 1)},
        {"2026-02-29", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-03", std::nullopt},
        {"2026-03-05-06", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {"2026- 03-05", std::nullopt},
    };
    // The same keys are read in a zone with clock changes and in one without, since the day is the
    // same but the instant is not.
    for (const char* zone : {"America/New_York", "Asia/Shanghai"}) {
        const fw::AcademicCalendar calendar{QTimeZone(zone)};
        for (const DayKeyCase& row : cases) {
            SCOPED_TRACE(std::string(zone) + " " + row.text);
            const auto parsed = fw::parseDayKey(QString::fromUtf8(row.text), calendar);
            if (!row.day) {
                EXPECT_FALSE(parsed);
                continue;
            }
            ASSERT_TRUE(parsed);
            // The result is midnight in the calendar's zone, given in UTC. For "2026-03-08" that
            // is 05:00 UTC on the 8th in New York, but 16:00 UTC on the 7th in Shanghai.
            EXPECT_EQ(*parsed, QDateTime(*row.day, QTime(0, 0), QTimeZone(zone)).toUTC());
        }
    }
}

TEST(DayKeyTest, CalendarDayKeyFollowsTheCalendarsZone)
{
    struct Case {
        QDateTime instant;
        const char* zone;
        const char* key;
    };
    // The New York rows sit one minute before and exactly at midnight. On 2 November the day
    // starts at 05:00 UTC because winter time is back; with the summer offset of four hours, 04:59
    // UTC would wrongly fall on the 2nd. The last two rows try the first and the last year with
    // four digits.
    const Case cases[] = {
        {utc(2026, 3, 5, 12, 0), "Asia/Shanghai", "2026-03-05"},
        // New year's eve in New York is already new year's day in Shanghai.
        {zoned("America/New_York", 2026, 12, 31, 23, 30), "America/New_York", "2026-12-31"},
        {zoned("America/New_York", 2026, 12, 31, 23, 30), "Asia/Shanghai", "2027-01-01"},
        // Around the New York clock changes.
        {utc(2026, 3, 8, 4, 59), "America/New_York", "2026-03-07"},
        {utc(2026, 3, 8, 5, 0), "America/New_York", "2026-03-08"},
        {utc(2026, 11, 2, 4, 59), "America/New_York", "2026-11-01"},
        {utc(2026, 11, 2, 5, 0), "America/New_York", "2026-11-02"},
        {utc(1000, 1, 1, 12, 0), "UTC", "1000-01-01"},
        {utc(9999, 12, 31, 12, 0), "UTC", "9999-12-31"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        const QString key = fw::calendarDayKey(row.instant, fw::AcademicCalendar{QTimeZone(row.zone)});
        EXPECT_EQ(key, QString::fromUtf8(row.key));
        // A key has four digits for the year and two each for month and day, so comparing keys as
        // text also puts them in date order.
        EXPECT_EQ(key.size(), 10);
    }
}

TEST(AcademicCalendarTest, DaysAreCalendarDaysAcrossClockChanges)
{
    const fw::AcademicCalendar newYork{QTimeZone("America/New_York")};
    // Seven calendar days from before the spring change is 167 hours later.
    const QDateTime before = zoned("America/New_York", 2026, 3, 5, 12, 0);
    // Seven days of 24 hours are 168 hours; the week loses one in spring and gains one in autumn,
    // which gives 167 and 169. Adding a fixed number of seconds would move the noon appointment by
    // an hour.
    EXPECT_EQ(newYork.addingDays(before, 7), before.addSecs(167 * 3600));
    const QDateTime autumn = zoned("America/New_York", 2026, 10, 29, 12, 0);
    EXPECT_EQ(newYork.addingDays(autumn, 7), autumn.addSecs(169 * 3600));

    // This day has only 23 hours. From 00:30, the next midnight is 22.5 hours away and is already
    // tomorrow, while 23:59, one minute earlier, is still today. The start of the 7th lies 24.5
    // hours back and is still yesterday, so the day decides and not the distance.
    const QDateTime now = zoned("America/New_York", 2026, 3, 8, 0, 30);
    EXPECT_TRUE(newYork.isToday(zoned("America/New_York", 2026, 3, 8, 23, 59), now));
    EXPECT_TRUE(newYork.isYesterday(zoned("America/New_York", 2026, 3, 7, 0, 0), now));
    EXPECT_TRUE(newYork.isTomorrow(zoned("America/New_York", 2026, 3, 9, 0, 0), now));
    EXPECT_FALSE(newYork.isTomorrow(zoned("America/New_York", 2026, 3, 8, 23, 59), now));
    // The hour is the one on the wall clock. At 03:15 only two and a quarter hours have passed
    // since midnight, because the hour from two to three was skipped.
    EXPECT_EQ(newYork.hour(zoned("America/New_York", 2026, 3, 8, 3, 15)), 3);

    const fw::AcademicCalendar shanghai{QTimeZone("Asia/Shanghai")};
    const QDateTime newYearsEve = zoned("Asia/Shanghai", 2026, 12, 31, 22, 0);
    EXPECT_TRUE(shanghai.isTomorrow(zoned("Asia/Shanghai", 2027, 1, 1, 0, 5), newYearsEve));
}

TEST(LocalDueDateTest, ReadsTheDayInTheClocksZone)
{
    fw::test::FakeClock clock(utc(2026, 3, 1, 0, 0), QTimeZone("Asia/Shanghai"));
    struct Case {
        Json task;
        std::optional<QDateTime> expected;
    };
    // A due day is stricter than a day key: text after the date is refused, even a complete time.
    // A missing field, a number and an impossible day give no date instead of an error.
    const Case cases[] = {
        {{{"due_date_local", "2026-03-05"}}, zoned("Asia/Shanghai", 2026, 3, 5)},
        {{{"due_date_local", "2027-01-01"}}, zoned("Asia/Shanghai", 2027, 1, 1)},
        // Proleptic Gregorian like every other date of the program.
        {{{"due_date_local", "1000-01-01"}}, zoned("Asia/Shanghai", 1000, 1, 1)},
        {{{"due_date_local", ""}}, std::nullopt},
        {Json::object(), std::nullopt},
        {{{"due_date_local", 20260305}}, std::nullopt},
        {{{"due_date_local", "2026-02-30"}}, std::nullopt},
        {{{"due_date_local", "2026-03-05x"}}, std::nullopt},
        {{{"due_date_local", "2026-03-05T10:00:00Z"}}, std::nullopt},
        {{{"due_date_local", "soon"}}, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.task.dump());
        EXPECT_EQ(fw::localDueDate(row.task, clock), row.expected);
    }

    // The zone is taken from the clock at each call, so the same clock gives New York days after
    // the change. Midnight is 05:00 UTC on the 8th, before the clocks move, and 04:00 UTC on the
    // 9th, after they have.
    clock.setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(fw::localDueDate({{"due_date_local", "2026-03-08"}}, clock), utc(2026, 3, 8, 5, 0));
    EXPECT_EQ(fw::localDueDate({{"due_date_local", "2026-03-09"}}, clock), utc(2026, 3, 9, 4, 0));
}

TEST(LocalDueDateTest, IgnoresANonGregorianDefaultCalendar)
{
    // Under the Japanese or Buddhist calendar "2026" is an era year; the day
    // must still be the Gregorian one.
    const icu::Locale saved = icu::Locale::getDefault();
    fw::test::FakeClock clock(utc(2026, 3, 1, 0, 0), QTimeZone("UTC"));
    for (const char* locale : {"ja_JP@calendar=japanese", "th_TH@calendar=buddhist"}) {
        SCOPED_TRACE(locale);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        // In the Buddhist calendar the year 2026 would be 1483 of the Gregorian one, so a reader
        // that followed the default locale would miss by centuries.
        EXPECT_EQ(fw::localDueDate({{"due_date_local", "2026-03-05"}}, clock), utc(2026, 3, 5, 0, 0));
    }
    UErrorCode status = U_ZERO_ERROR;
    // The default locale is shared by the process; without this, later tests would run under the
    // Buddhist calendar.
    icu::Locale::setDefault(saved, status);
}

TEST(LocalDueDateTest, UsesTheInstalledClockByDefault)
{
    fw::test::FakeClock clock(utc(2026, 3, 1, 0, 0), QTimeZone("Asia/Shanghai"));
    clock.install();
    // No clock is passed, so the zone has to come from the installed one: midnight of the 5th in
    // Shanghai is 16:00 UTC on the 4th. The next line goes the other way with the current calendar
    // and must arrive at the same day.
    EXPECT_EQ(fw::localDueDate({{"due_date_local", "2026-03-05"}}), utc(2026, 3, 4, 16, 0));
    EXPECT_EQ(fw::calendarDayKey(utc(2026, 3, 4, 16, 0), fw::AcademicCalendar::current()), "2026-03-05");
}

} // namespace
