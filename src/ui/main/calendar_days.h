#pragma once

#include "core/academic_calendar.h"

#include <QDateTime>

namespace fw {

// Whole calendar days from the day of `from` to the day of `to` in the
// calendar (negative when `to` lies on an earlier day); a daylight-saving
// change in between does not shift the count.
qint64 calendarDaysBetween(const QDateTime& from, const QDateTime& to, const AcademicCalendar& calendar);

// Whether the date lies before the start of the day of `now`.
bool isBeforeToday(const QDateTime& date, const QDateTime& now, const AcademicCalendar& calendar);

} // namespace fw
