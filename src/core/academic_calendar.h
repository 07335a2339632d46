#pragma once

// The academic calendar: the Gregorian calendar in the user's time zone, in
// which every "today", "tomorrow", "same day" and "seven days ahead" test of
// the program is made, and the day keys ("2026-03-05") that name its days.
//
// The zone always comes from the injectable clock, never from the system,
// so tests fix both the moment and the zone.

#include "platform/clock.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace fw {

struct CalendarDay {
    int year = 0;
    int month = 0; // 1-12
    int day = 0;   // 1-31
};

class AcademicCalendar {
public:
    // A Gregorian calendar in the given zone (an unknown zone behaves as GMT,
    // as ICU treats it).
    explicit AcademicCalendar(const QTimeZone& zone);
    // The academic calendar of the clock's zone; current() uses
    // Clock::current().
    static AcademicCalendar forClock(const Clock& clock);
    static AcademicCalendar current();

    AcademicCalendar(const AcademicCalendar& other);
    AcademicCalendar& operator=(const AcademicCalendar& other);
    AcademicCalendar(AcademicCalendar&&) noexcept;
    AcademicCalendar& operator=(AcademicCalendar&&) noexcept;
    ~AcademicCalendar();

    const QTimeZone& timeZone() const { return m_zone; }

    // Era year, month and day of the instant in this calendar.
    CalendarDay day(const QDateTime& date) const;
    // Hour of the day, 0-23.
    int hour(const QDateTime& date) const;
    // The instant moved by whole calendar days (wall-clock time kept across
    // a daylight-saving change); absent when the calendar cannot form it.
    std::optional<QDateTime> addingDays(const QDateTime& date, int days) const;
    // The start of the given day, built leniently (month 13 rolls over), so
    // callers that need an exact day compare the result's day with the input.
    std::optional<QDateTime> startOfDay(int year, int month, int day) const;

    bool isSameDay(const QDateTime& a, const QDateTime& b) const;
    bool isToday(const QDateTime& date, const QDateTime& now) const;
    bool isTomorrow(const QDateTime& date, const QDateTime& now) const;
    bool isYesterday(const QDateTime& date, const QDateTime& now) const;

    // A fresh ICU calendar with this calendar's settings, for callers that
    // need fields not offered here. The caller owns it.
    std::unique_ptr<icu::Calendar> makeIcuCalendar() const;

private:
    QTimeZone m_zone;
    std::unique_ptr<icu::Calendar> m_prototype;
};

// The day key "yyyy-MM-dd" of the instant's day in the calendar, written as
// "%04d-%02d-%02d".
QString calendarDayKey(const QDateTime& date, const AcademicCalendar& calendar);

// The start of the day a day key names. The text is split at "-" (empty
// pieces dropped, pieces that are not decimal integers dropped); exactly
// three integers must remain, and they must name a real day (2026-02-30 is
// refused, not rolled into March).
std::optional<QDateTime> parseDayKey(const QString& text, const AcademicCalendar& calendar);

} // namespace fw
