/*
 * Builds the line of text that states the time of a task or an exam. taskTimeText wraps the
 * document in a TaskItem and sends it down the Chinese or the English path; assessmentTimeText
 * serves both languages and leaves the switch of date patterns to display(). Each path is a chain
 * of early returns, so the order of the checks decides which fact is shown when a document holds
 * several. "Today", "tomorrow" and "same day" are judged by the calendar of the clock passed in.
 */
#include "time_texts.h"

#include "academic_calendar.h"
#include "academic_dates.h"
#include "date_texts.h"
#include "decimal_text.h"
#include "task_item.h"

namespace fw {
namespace {

// "M月D日" from a text with exactly three "-"-separated pieces (empty pieces
// dropped), a piece that is not a decimal integer counting as 0. The day is
// deliberately not checked; absent when there are not three pieces.
std::optional<QString> monthDayFromPieces(const QString& text)
{
    // Dropping empty pieces means "2026--03-05" still has three.
    const QList<QStringView> pieces = QStringView(text).split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    // The first piece, the year, is never read: "2026-03-05" gives 3月5日, and "2026-x-05" gives
    // 0月5日.
    const std::int64_t month = decimalInteger(pieces[1]).value_or(0);
    const std::int64_t day = decimalInteger(pieces[2]).value_or(0);
    return QString::number(month) + u'月' + QString::number(day) + u'日';
}

// Each bound belongs to the later period, so 12 is already 下午 and 18 is 晚上. The task text follows
// this word with "h:mm" and no am/pm mark, so the word alone separates three in the afternoon from
// three at night.
QString periodWord(int hour)
{
    if (hour < 6)
        return QStringLiteral("凌晨");
    if (hour < 12)
        return QStringLiteral("上午");
    if (hour < 18)
        return QStringLiteral("下午");
    return QStringLiteral("晚上");
}

// Every pattern below is a display pattern, so the project's configured
// language never applies.
QString display(const QDateTime& date, const QString& pattern, const UILanguagePreference& preference,
                const Clock& clock)
{
    return formatDate(date, pattern, QString(), preference, clock);
}

QString chineseTaskTimeText(const TaskItem& task, const UILanguagePreference& preference, const Clock& clock)
{
    const Json& data = task.data;
    // Comes before the conflict check, so an unverified event shows its own time or the note that
    // it needs checking, even when its sources conflict. The English path tests these the other
    // way round.
    if (task.isUnverifiedCalendarEvent()) {
        const auto start = task.calendarEventStart();
        if (!start)
            return QStringLiteral("事件时间待核验");
        return relativeDayTimeText(*start, preference, clock)
               + endTimeSuffix(parseDate(stringValue(data, "end_at")), preference, clock).value_or(QString())
               + QStringLiteral(" · 事件时间");
    }
    if (lenientBoolValue(data, "due_date_conflict"))
        return QStringLiteral("截止时间信息不一致");
    // Without a parsable opening time this falls through to the deadline rules instead of
    // returning.
    if (stringValue(data, "external_task_status") == u"not_open") {
        if (const auto opens = parseDate(stringValue(data, "external_open_at")))
            return relativeDayTimeText(*opens, preference, clock) + QStringLiteral(" 开放");
    }
    if (const auto due = parseDate(stringValue(data, "due_at_utc"))) {
        const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
        const QDateTime now = clock.now();
        QString day;
        if (calendar.isToday(*due, now))
            day = QStringLiteral("今天");
        else if (calendar.isTomorrow(*due, now))
            day = QStringLiteral("明天");
        else
            day = display(*due, QStringLiteral("M月d日"), preference, clock);
        // Due tomorrow at 09:05 reads 明天, 上午, 9:05 and 截止 in one run.
        return day + periodWord(calendar.hour(*due)) + display(*due, QStringLiteral("h:mm"), preference, clock)
               + QStringLiteral(" 截止");
    }
    const QString local = stringValue(data, "due_date_local");
    if (local.isEmpty())
        return QStringLiteral("未说明截止时间");
    const QString prefix = stringValue(data, "deadline_type") == u"recommended" ? QStringLiteral("建议 ")
                                                                                  : QStringLiteral("截止 ");
    // A text such as "2026/03/05" is a single piece, so it is shown just as it was written.
    return prefix + monthDayFromPieces(local).value_or(local) + QStringLiteral(" · 未注明时间");
}

QString englishTaskTimeText(const TaskItem& task, const UILanguagePreference& preference, const Clock& clock)
{
    const Json& data = task.data;
    const QTimeZone zone = clock.timeZone();
    if (lenientBoolValue(data, "due_date_conflict"))
        return QStringLiteral("Sources disagree on time");
    if (stringValue(data, "external_task_status") == u"not_open") {
        if (const auto opens = parseDate(stringValue(data, "external_open_at")))
            return QStringLiteral("Opens ") + formatAcademicDate(*opens, zone, QStringLiteral("stamp"), preference);
    }
    // Both outcomes return, so a "due_at_utc" on an unverified event is never presented as a
    // deadline.
    if (task.isUnverifiedCalendarEvent()) {
        if (const auto start = task.calendarEventStart())
            return formatAcademicDate(*start, zone, QStringLiteral("stamp"), preference);
        return QStringLiteral("Event time unverified");
    }
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    if (const auto due = parseDate(stringValue(data, "due_at_utc"))) {
        const QDateTime now = clock.now();
        QString day;
        if (calendar.isToday(*due, now))
            day = QStringLiteral("Today");
        else if (calendar.isTomorrow(*due, now))
            day = QStringLiteral("Tomorrow");
        else
            day = formatAcademicDate(*due, zone, QStringLiteral("date"), preference);
        return day + QStringLiteral(" · ") + formatAcademicDate(*due, zone, QStringLiteral("time"), preference);
    }
    // Stricter than the Chinese path: a text that parseDayKey refuses ends as "Deadline
    // unspecified" and is not shown raw.
    const auto day = parseDayKey(stringValue(data, "due_date_local"), calendar);
    if (!day)
        return QStringLiteral("Deadline unspecified");
    return formatAcademicDate(*day, zone, QStringLiteral("date"), preference) + QStringLiteral(" · time unspecified");
}

} // namespace

QString taskTimeText(const Json& task, const UILanguagePreference& preference, const Clock& clock)
{
    const TaskItem item{task};
    if (preference.current() == UILanguage::Chinese)
        return chineseTaskTimeText(item, preference, clock);
    return englishTaskTimeText(item, preference, clock);
}

QString assessmentTimeText(const Json& assessment, const UILanguagePreference& preference, const Clock& clock)
{
    if (const auto start = parseDate(stringValue(assessment, "start_at"))) {
        QString text = display(*start, QStringLiteral("M月d日 EEE · HH:mm"), preference, clock);
        if (const auto end = parseDate(stringValue(assessment, "end_at"))) {
            // An exam from 22:00 to 01:00 crosses midnight, so its end must carry the date too;
            // with the bare time it would seem to end before it starts.
            const bool sameDay = AcademicCalendar::forClock(clock).isSameDay(*start, *end);
            text += u'–' + display(*end, sameDay ? QStringLiteral("HH:mm") : QStringLiteral("M月d日 HH:mm"), preference,
                                   clock);
        }
        return text;
    }
    const QString day = stringValue(assessment, "assessment_date");
    // A text without three pieces is not shown here, unlike in the task text; the rules below get
    // their turn instead.
    if (!day.isEmpty()) {
        if (const auto monthDay = monthDayFromPieces(day))
            return *monthDay + QStringLiteral(" · 时间待公布");
    }
    // Tried last and labelled as not the start of the exam, because a due time alone does not say
    // when the exam begins.
    if (const auto due = parseDate(stringValue(assessment, "due_at")))
        return display(*due, QStringLiteral("M月d日 EEE · HH:mm"), preference, clock) + QStringLiteral(" 截止（非开考时间）");
    return QStringLiteral("考试日期与时间待公布");
}

} // namespace fw
