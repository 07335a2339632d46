/*
 * Builds the classes of one calendar day from two sources, weekly meetings and the dated sessions
 * of a JSON document. expandOccurrences dates the meetings; classOccurrences returns just those
 * when the document does not cover the day, and otherwise adds the sessions and drops the meetings
 * they replace. Either way an occurrence is a JSON record with a start and an end, and a
 * "class_session" inside the record marks one that came from a session, which
 * isOccurrenceCancelled and classSessionRecord rely on. Day keys are compared as text, so their
 * text order must match date order.
 */
#include "class_occurrences.h"

#include "academic_dates.h"
#include "decimal_text.h"
#include "icu_text.h"
#include "perf_counters.h"
#include "schedule_week.h"

#include <unicode/calendar.h>

#include <QSet>

#include <algorithm>
#include <charconv>

namespace fw {
namespace {

// Seconds since 1970 as the shortest decimal text that reads back to the
// same double, with at least one fractional digit (1757952000.0).
QString secondsText(const QDateTime& date)
{
    // Dividing as a double keeps the milliseconds: 1757952000500 becomes 1757952000.5.
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // For a whole number to_chars writes no decimal point, so 1757952000 gets its ".0" here.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The start and end are part of the id because one meeting yields an occurrence every week;
// without them all its dates would share an id.
QString compositeOccurrenceID(const Json& meeting, const QDateTime& start, const QDateTime& end)
{
    return QStringList{QStringLiteral("occurrence"), stringValue(meeting, "id"), stringValue(meeting, "course_code"),
                       stringValue(meeting, "section"), stringValue(meeting, "meeting_type"), secondsText(start),
                       secondsText(end)}
        .join(QLatin1Char('|'));
}

std::optional<ClassOccurrence> expandMeeting(const Json& meeting, int weekday, const QString& dayKey,
                                             const AcademicCalendar& calendar, const QDateTime& date)
{
    if (!strictBoolValue(member(meeting, "confirmed_by_user")))
        return std::nullopt;
    // An absent day_of_week is an empty optional, which equals no weekday, so such a meeting is
    // left out.
    if (intValue(meeting, "day_of_week") != std::optional<std::int64_t>(weekday))
        return std::nullopt;
    const Json range = objectValue(meeting, "date_range");
    const QString first = stringValue(range, "start");
    const QString last = stringValue(range, "end");
    // An empty bound leaves that side of the range open, and both bounds are inclusive: with an
    // end of "2025-12-05" the meeting still takes place on that day.
    if (!first.isEmpty() && dayKey < first)
        return std::nullopt;
    if (!last.isEmpty() && last < dayKey)
        return std::nullopt;
    const auto start = meetingClockDate(stringValue(meeting, "start_time"), calendar, date);
    const auto end = meetingClockDate(stringValue(meeting, "end_time"), calendar, date);
    // Both times are placed on the same day, so a meeting written 23:00 to 01:00 ends before it
    // starts and is dropped, as is one of zero length.
    if (!start || !end || !(*end > *start))
        return std::nullopt;
    Json data = meeting;
    // "id" is about to name the dated occurrence, so the meeting's own id is kept as "meeting_id";
    // classOccurrences needs it to find the meetings that sessions replace.
    data["meeting_id"] = stdStringValue(meeting, "id");
    data["id"] = compositeOccurrenceID(meeting, *start, *end).toStdString();
    return ClassOccurrence{std::move(data), *start, *end};
}

std::optional<ClassOccurrence> sessionOccurrence(const Json& session, const QDateTime& date,
                                                 const AcademicCalendar& calendar)
{
    const auto start = parseDate(stringValue(session, "start_at"));
    const auto end = parseDate(stringValue(session, "end_at"));
    // Only the start decides the day: a session running past midnight is listed on the day it
    // begins.
    if (!start || !end || !calendar.isSameDay(*start, date))
        return std::nullopt;
    // The snapshot supplies the base fields, and the session's own values are then written over
    // them.
    Json data = objectValue(session, "schedule_snapshot");
    data["id"] = stdStringValue(session, "session_id");
    data["class_session"] = session;
    data["start_time"] = clockTimeText(*start, calendar).toStdString();
    data["end_time"] = clockTimeText(*end, calendar).toStdString();
    // The place comes from the session alone. When the session has no such key, the snapshot's
    // value is erased, so an outdated room is not shown as current.
    for (const char* key : {"location", "location_status"}) {
        if (const Json* value = member(session, key))
            data[key] = *value;
        else
            data.erase(key);
    }
    return ClassOccurrence{std::move(data), *start, *end};
}

} // namespace

QList<ClassOccurrence> expandOccurrences(const JsonList& meetings, const QDateTime& date,
                                         const AcademicCalendar& calendar)
{
    const int weekday = isoWeekday(date, calendar);
    const QString dayKey = calendarDayKey(date, calendar);
    QList<ClassOccurrence> occurrences;
    for (const Json& meeting : meetings) {
        if (auto occurrence = expandMeeting(meeting, weekday, dayKey, calendar, date))
            occurrences.append(std::move(*occurrence));
    }
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const ClassOccurrence& a, const ClassOccurrence& b) { return a.start < b.start; });
    return occurrences;
}

QList<ClassOccurrence> classOccurrences(const JsonList& meetings, const Json& document, const QDateTime& date,
                                        const AcademicCalendar& calendar)
{
    perfCount("occurrence_builds");
    const QString dayKey = calendarDayKey(date, calendar);
    // A missing "window_start" reads as "" and leaves the window open at that side, since no key
    // sorts before it. A missing "window_end" sorts before every day key, so the document does not
    // apply.
    const bool applies = document.is_object() && !document.empty() && lenientBoolValue(document, "available")
        && !(dayKey < stringValue(document, "window_start")) && !(stringValue(document, "window_end") < dayKey);
    if (!applies)
        return expandOccurrences(meetings, date, calendar);

    // The sessions are read where they are: the week grid asks this for each
    // of seven days, and a semester has hundreds of sessions.
    const Json* sessions = member(document, "sessions");
    // One entry that is not an object makes the whole list count as empty, and the day then shows
    // its meetings unreplaced.
    const bool listed = sessions && sessions->is_array()
        && std::all_of(sessions->begin(), sessions->end(), [](const Json& session) { return session.is_object(); });
    static const Json noSessions = Json::array();
    // Both branches are const lvalues of the same type, so the reference binds without copying the
    // list; noSessions is static to give the empty case something to bind to.
    const Json& sessionList = listed ? *sessions : noSessions;
    QList<ClassOccurrence> result;
    QSet<QString> replacedMeetingIDs;
    for (const Json& session : sessionList) {
        if (auto occurrence = sessionOccurrence(session, date, calendar))
            result.append(std::move(*occurrence));
        // Checked even when the session gave no occurrence for this day. A session moved from
        // Monday to Wednesday has Monday as "original_date", so it removes Monday's meeting
        // although it is listed on Wednesday.
        if (stringValue(session, "date") == dayKey || stringValue(session, "original_date") == dayKey) {
            const Json* snapshot = member(session, "schedule_snapshot");
            replacedMeetingIDs.insert(snapshot ? stringValue(*snapshot, "id") : QString());
        }
    }
    for (ClassOccurrence& occurrence : expandOccurrences(meetings, date, calendar)) {
        if (!replacedMeetingIDs.contains(stringValue(occurrence.record, "meeting_id")))
            result.append(std::move(occurrence));
    }
    // Sessions were appended before meetings, so the merged list needs its own sort; the id
    // settles equal starts independently of input order.
    std::stable_sort(result.begin(), result.end(), [](const ClassOccurrence& a, const ClassOccurrence& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return stringValue(a.record, "id") < stringValue(b.record, "id");
    });
    return result;
}

std::optional<QDateTime> meetingClockDate(const QString& text, const AcademicCalendar& calendar,
                                          const QDateTime& date)
{
    QList<std::int64_t> numbers;
    // "9:05" gives the numbers 9 and 5. "9" gives one number and "9:05:30" three, and both fail
    // the size check below.
    for (const QStringView piece : QStringView(text).split(u':', Qt::SkipEmptyParts)) {
        if (const auto number = decimalInteger(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 || numbers[1] > 59)
        return std::nullopt;
    auto icu = calendar.makeIcuCalendar();
    if (!icu)
        return std::nullopt;
    const CalendarDay day = calendar.day(date);
    // Clearing drops the time the calendar was created with; otherwise its milliseconds would stay
    // in the result, as set() stops at seconds.
    icu->clear();
    // Where clocks jump from 02:00 to 03:00, a class at 02:30 is placed at 03:00. Where an hour
    // repeats, 01:30 means the earlier of the two.
    icu->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    icu->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // ICU counts months from 0, hence the minus one.
    icu->set(day.year, day.month - 1, day.day, static_cast<int32_t>(numbers[0]), static_cast<int32_t>(numbers[1]), 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate instant = icu->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(instant);
}

QString clockTimeText(const QDateTime& date, const AcademicCalendar& calendar)
{
    const int minute = minuteOfDay(date, calendar);
    // Minute 845 of the day gives 14 and 5, written "14:05".
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

bool isOccurrenceCancelled(const ClassOccurrence& occurrence)
{
    const Json session = objectValue(occurrence.record, "class_session");
    return stringValue(session, "status") == u"cancelled";
}

Json classSessionRecord(const ClassOccurrence& occurrence)
{
    if (const Json* session = member(occurrence.record, "class_session"); session && session->is_object())
        return *session;
    // The fields are added to a copy, so the snapshot below holds the occurrence's record without
    // them.
    Json record = occurrence.record;
    record["session_id"] = stdStringValue(occurrence.record, "id");
    record["start_at"] = occurrence.start.toUTC().toString(Qt::ISODate).toStdString();
    record["end_at"] = occurrence.end.toUTC().toString(Qt::ISODate).toStdString();
    record["requirements_unverified"] = true;
    record["schedule_snapshot"] = occurrence.record;
    return record;
}

QString occurrenceStatusLabel(const ClassOccurrence& occurrence, const QDateTime& now)
{
    // The end is exclusive and the start inclusive: at the exact end the class is over, at the
    // exact start it is in progress.
    if (!(now < occurrence.end))
        return QStringLiteral("已结束");
    if (!(occurrence.start > now))
        return QStringLiteral("正在上课");
    const qint64 milliseconds = now.msecsTo(occurrence.start);
    // Adding 59,999 before the integer division rounds up: 61,000 ms becomes 120,999 / 60,000 = 2
    // minutes.
    const qint64 minutes = std::max<qint64>(1, (milliseconds + 59'999) / 60'000);
    if (minutes < 60)
        return QStringLiteral("还有 %1 分钟").arg(minutes);
    return QStringLiteral("还有 %1 小时 %2 分钟").arg(minutes / 60).arg(minutes % 60);
}

} // namespace fw
