#pragma once

// The week layout of the timetable: the seven dates of a week, the week key
// under which the store caches a week's class sessions, minutes of the day,
// and the first-fit lanes of overlapping classes.
//
// These live in core rather than in the schedule module because the store
// itself prebuilds the week grid (on the load queue and when a week is
// loaded), and core must not depend on the modules above it. The schedule
// views use them from here.

#include "core/academic_calendar.h"
#include "core/store/schedule_values.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

namespace fw {

// ISO weekday of the date in the calendar: 1 = Monday ... 7 = Sunday.
int isoWeekday(const QDateTime& date, const AcademicCalendar& calendar);

// The seven dates of the date's week, Monday first, each the start of its
// day in the calendar (calendar-day arithmetic, so a daylight-saving change
// inside the week keeps every date at its midnight).
QList<QDateTime> weekDates(const QDateTime& date, const AcademicCalendar& calendar);

// The day key of the Monday that begins the date's week.
QString weekStartKey(const QDateTime& date, const AcademicCalendar& calendar);

// Hour x 60 + minute of the instant in the calendar (seconds ignored).
int minuteOfDay(const QDateTime& date, const AcademicCalendar& calendar);

// The drawing order of a day's classes: earlier start first; equal starts
// put the longer class first; then the identifier text.
bool occurrenceOrder(const ClassOccurrence& a, const ClassOccurrence& b);

// One cluster of classes that overlap one another (transitively), in
// occurrenceOrder: each goes into the leftmost lane already free at its
// start (a lane whose last class ended exactly then is free); every
// placement carries the cluster's lane count.
QList<TimetablePlacement> assignLanes(QList<ClassOccurrence> cluster);

// First and last minute of the day that the week grid spans: whole hours
// covering every class, never less than 09:00 to 20:00.
std::pair<int, int> timetableMinuteBounds(const QList<ClassOccurrence>& occurrences, const AcademicCalendar& calendar);

} // namespace fw
