#include "calendar_days.h"

#include <QDate>

namespace fw {

qint64 calendarDaysBetween(const QDateTime& from, const QDateTime& to, const AcademicCalendar& calendar)
{
    const CalendarDay a = calendar.day(from);
    const CalendarDay b = calendar.day(to);
    return QDate(a.year, a.month, a.day).daysTo(QDate(b.year, b.month, b.day));
}

bool isBeforeToday(const QDateTime& date, const QDateTime& now, const AcademicCalendar& calendar)
{
    const CalendarDay today = calendar.day(now);
    const auto start = calendar.startOfDay(today.year, today.month, today.day);
    return start && date < *start;
}

} // namespace fw
