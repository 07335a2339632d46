/*
 * Answers day and hour questions about instants in one time zone by way of an ICU Gregorian
 * calendar, and converts between instants and day keys such as 2024-03-05. An AcademicCalendar
 * holds a prototype that is never set to a time; each query clones it, sets the clone and reads
 * fields or a new instant from it. If ICU could not build the prototype, the queries return empty
 * or zero results. The key functions rest on day() and startOfDay().
 */
#include "academic_calendar.h"

#include "decimal_text.h"
#include "icu_text.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <limits>

namespace fw {
namespace {

// Day boundaries and field values do not depend on the locale; POSIX keeps
// the week settings fixed whatever the machine's language.
std::unique_ptr<icu::Calendar> makeGregorian(const QTimeZone& zone)
{
    // The calendar adopts the zone, which is why ownership is released to it.
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuTimeZone(zone).release(),
                                                             icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return nullptr;
    // Proleptic Gregorian, like the engine's ISO 8601 dates: without this ICU
    // switches to the Julian calendar before October 1582, and a timestamp
    // of 1000-01-01 would fall on a day keyed 0999-12-26.
    calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

bool setTime(icu::Calendar& calendar, const QDateTime& date)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(toUDate(date), status);
    return U_SUCCESS(status);
}

int field(const icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

} // namespace

AcademicCalendar::AcademicCalendar(const QTimeZone& zone)
    : m_zone(zone)
    , m_prototype(makeGregorian(zone))
{
}

AcademicCalendar AcademicCalendar::forClock(const Clock& clock)
{
    return AcademicCalendar(clock.timeZone());
}

AcademicCalendar AcademicCalendar::current()
{
    return forClock(Clock::current());
}

// The prototype is cloned, not shared, so the copies have independent lifetimes. A source without
// a prototype gives a copy without one.
AcademicCalendar::AcademicCalendar(const AcademicCalendar& other)
    : m_zone(other.m_zone)
    , m_prototype(other.makeIcuCalendar())
{
}

AcademicCalendar& AcademicCalendar::operator=(const AcademicCalendar& other)
{
    if (this != &other) {
        m_zone = other.m_zone;
        m_prototype = other.makeIcuCalendar();
    }
    return *this;
}

// Moving takes the prototype away, so a moved-from calendar gives empty results until it is
// assigned again.
AcademicCalendar::AcademicCalendar(AcademicCalendar&&) noexcept = default;
AcademicCalendar& AcademicCalendar::operator=(AcademicCalendar&&) noexcept = default;
AcademicCalendar::~AcademicCalendar() = default;

std::unique_ptr<icu::Calendar> AcademicCalendar::makeIcuCalendar() const
{
    // ICU calendars carry the time they were last set to, so every use works
    // on its own copy and a shared AcademicCalendar stays safe to read from
    // several threads.
    return std::unique_ptr<icu::Calendar>(m_prototype ? m_prototype->clone() : nullptr);
}

CalendarDay AcademicCalendar::day(const QDateTime& date) const
{
    auto calendar = makeIcuCalendar();
    if (!calendar || !setTime(*calendar, date))
        return {};
    // ICU counts months from 0, so March comes back as 2 and is stored as 3.
    return {field(*calendar, UCAL_YEAR), field(*calendar, UCAL_MONTH) + 1, field(*calendar, UCAL_DATE)};
}

int AcademicCalendar::hour(const QDateTime& date) const
{
    auto calendar = makeIcuCalendar();
    if (!calendar || !setTime(*calendar, date))
        return 0;
    // The hour runs from 0 to 23 in the calendar's zone; 0 is also the answer when ICU fails.
    return field(*calendar, UCAL_HOUR_OF_DAY);
}

std::optional<QDateTime> AcademicCalendar::addingDays(const QDateTime& date, int days) const
{
    auto calendar = makeIcuCalendar();
    if (!calendar || !setTime(*calendar, date))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Adds calendar days, not blocks of 24 hours, so the local time is kept across a clock change.
    // If the clocks go forward overnight, noon plus one day is noon again, 23 hours later.
    calendar->add(UCAL_DATE, days, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const UDate moved = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(moved);
}

std::optional<QDateTime> AcademicCalendar::startOfDay(int year, int month, int day) const
{
    auto calendar = makeIcuCalendar();
    if (!calendar)
        return std::nullopt;
    // A clone carries a time of day; clearing all fields first makes the result midnight in the
    // calendar's zone.
    calendar->clear();
    // ICU is lenient here and carries excess days over: 2023-02-30 becomes 2 March. Callers that
    // need a real date must read the result back, as parseDayKey does.
    calendar->set(year, month - 1, day);
    UErrorCode status = U_ZERO_ERROR;
    const UDate start = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(start);
}

bool AcademicCalendar::isSameDay(const QDateTime& a, const QDateTime& b) const
{
    // Compares dates in this calendar's zone, not elapsed time: 23:59 and 00:01 are two minutes
    // apart but on different days.
    const CalendarDay first = day(a);
    const CalendarDay second = day(b);
    return first.year == second.year && first.month == second.month && first.day == second.day;
}

bool AcademicCalendar::isToday(const QDateTime& date, const QDateTime& now) const
{
    return isSameDay(date, now);
}

bool AcademicCalendar::isTomorrow(const QDateTime& date, const QDateTime& now) const
{
    // Moving now by a calendar day lets ICU handle month and year ends: from 31 December it
    // reaches 1 January.
    const auto tomorrow = addingDays(now, 1);
    return tomorrow && isSameDay(date, *tomorrow);
}

bool AcademicCalendar::isYesterday(const QDateTime& date, const QDateTime& now) const
{
    const auto yesterday = addingDays(now, -1);
    return yesterday && isSameDay(date, *yesterday);
}

QString calendarDayKey(const QDateTime& date, const AcademicCalendar& calendar)
{
    const CalendarDay day = calendar.day(date);
    // QString::asprintf formats integers itself, independent of the C locale.
    return QString::asprintf("%04d-%02d-%02d", day.year, day.month, day.day);
}

std::optional<QDateTime> parseDayKey(const QString& text, const AcademicCalendar& calendar)
{
    std::vector<std::int64_t> numbers;
    // Empty pieces and pieces that decimalInteger rejects are dropped; the test below looks only
    // at how many numbers are left.
    for (const QStringView piece : QStringView(text).split(u'-', Qt::SkipEmptyParts)) {
        if (const auto number = decimalInteger(piece))
            numbers.push_back(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    // Out-of-range months and days could never read back equal below; refusing
    // them here also keeps the arithmetic inside int.
    if (numbers[0] < std::numeric_limits<int>::min() || numbers[0] > std::numeric_limits<int>::max()
        || numbers[1] < 1 || numbers[1] > 12 || numbers[2] < 1 || numbers[2] > 31)
        return std::nullopt;
    const int year = static_cast<int>(numbers[0]);
    const int month = static_cast<int>(numbers[1]);
    const int dayOfMonth = static_cast<int>(numbers[2]);
    const auto start = calendar.startOfDay(year, month, dayOfMonth);
    if (!start)
        return std::nullopt;
    // The round trip catches days the month does not have: 2023-02-30 passes the range test but
    // reads back as 2023-03-02. Year 0 fails as well, because ICU reads it back as year 1 of the
    // earlier era.
    const CalendarDay read = calendar.day(*start);
    if (read.year != year || read.month != month || read.day != dayOfMonth)
        return std::nullopt;
    return start;
}

} // namespace fw
