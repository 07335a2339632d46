#pragma once

// Which classes take place on a date: the student's confirmed weekly
// meetings, expanded to dated occurrences, merged with the engine's dated
// class sessions where a class-session document covers the day. Pure
// functions of their arguments; safe on any thread.
//
// In core (not the schedule module) for the same reason as schedule_week.h:
// the store builds the week grid itself.

#include "core/academic_calendar.h"
#include "core/store/schedule_values.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fw {

// The classes of the date's day. Inside the document's window (when it is
// available) the engine's sessions win over the meetings they replace;
// outside it, only the timetable counts. Sorted by start, then by "id".
QList<ClassOccurrence> classOccurrences(const JsonList& meetings, const Json& document, const QDateTime& date,
                                        const AcademicCalendar& calendar);

// The confirmed meetings of the date's weekday inside their date range, in
// start order (meeting order kept for equal starts).
QList<ClassOccurrence> expandOccurrences(const JsonList& meetings, const QDateTime& date,
                                         const AcademicCalendar& calendar);

// The instant of a meeting's "H:MM" clock text on the date's day; nothing
// unless the text is exactly an hour 0-23 and a minute 0-59. A time skipped
// by a daylight-saving change moves to the next existing time; a repeated
// time takes its first instance.
std::optional<QDateTime> meetingClockDate(const QString& text, const AcademicCalendar& calendar,
                                          const QDateTime& date);

// "HH:mm" of the instant in the calendar.
QString clockTimeText(const QDateTime& date, const AcademicCalendar& calendar);

// The class is a session the engine marked "cancelled".
bool isOccurrenceCancelled(const ClassOccurrence& occurrence);

// The class session record of an occurrence: the engine's dated session
// when it has one; otherwise the timetable meeting with its dated start and
// end (UTC, whole seconds), its occurrence id as "session_id", the meeting
// as "schedule_snapshot" and "requirements_unverified" true, so selecting a
// timetable-only class still yields a record that says nobody verified what
// the class requires.
Json classSessionRecord(const ClassOccurrence& occurrence);

// Chinese status of the class at `now`: "已结束", "正在上课", or the
// countdown "还有 N 分钟" / "还有 H 小时 M 分钟" (minutes rounded up, at
// least 1). Views translate it with englishSessionLabel.
QString occurrenceStatusLabel(const ClassOccurrence& occurrence, const QDateTime& now);

} // namespace fw
