/*
 * Turns the store's timetable and class sessions into the texts and rows shown for the current
 * day. Each reload reads the clock, builds the day's occurrences and splits them into remaining,
 * cancelled and ended lists; the getters format those kept lists when read, and changed() tells
 * the page to read them again. The select methods map a row number back to the same lists, so a
 * getter and its selector must keep the same order. While the page sleeps, reloads wait for
 * wake().
 */
#include "today_classes_model.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/class_occurrences.h"
#include "core/store/timetable_import.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "session_detail_rows.h"
#include "session_wording.h"
#include "ui/main/courses/session_labels.h"
#include "ui/main/main_pages.h"
#include "ui/main/schedule/today_classes_split.h"
#include "view_values.h"
#include "core/display_text.h"

namespace fw {

TodayClassesModel::TodayClassesModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                     PageStart start)
    : QObject(parent), m_store(store), m_sleep(start)
{
    // Not all of these feed the lists: course intelligence is read only in focus(). It still goes
    // through reload(), which ends in changed() and so makes the page read the focus card again.
    for (auto signal : {&WhistleStore::personalScheduleChanged, &WhistleStore::classSessionsChanged,
                        &WhistleStore::courseIntelligenceChanged, &WhistleStore::configChanged})
        connect(&m_store, signal, this, &TodayClassesModel::reload);
    // Another language alters only the wording the getters produce, so the lists stay as they are
    // and the signal is passed straight on.
    connect(&language, &UILanguagePreference::currentChanged, this, &TodayClassesModel::changed);
    // Time alone moves a class from next to running to ended, with no store signal, so the lists
    // must also be split again on a timer.
    m_timer = m_store.clock().schedule(std::chrono::seconds(30), true, [this] { reload(); });
    // Fills m_now and the lists before the first read; a model that starts asleep leaves this to
    // wake().
    reload();
}

// Defined here because the header only forward declares ClockTimer, and destroying the unique_ptr
// needs the complete type.
TodayClassesModel::~TodayClassesModel() = default;

void TodayClassesModel::wake()
{
    if (m_sleep.wake())
        reload();
}

void TodayClassesModel::reload()
{
    // Comes before any member is touched, so a put-off reload leaves m_now and the lists in
    // agreement from the same earlier moment.
    if (m_sleep.putOff())
        return;
    // Kept as a member so that focus() and timeline() judge "running" by the same moment the lists
    // were split at. A fresh clock reading there could disagree with the split.
    m_now = m_store.clock().now();
    // The whole day is kept beside the split lists because emptyTitle() has to tell a day without
    // classes from one whose classes are over.
    m_dayClasses = classOccurrences(m_store.visibleMeetings(), m_store.confirmedClassSessions(), m_now,
                                    AcademicCalendar::forClock(m_store.clock()));
    TodayClassesSplit split = splitTodayClasses(m_dayClasses, m_now);
    m_remaining = std::move(split.remaining);
    m_cancelled = std::move(split.cancelled);
    m_ended = std::move(split.ended);
    Q_EMIT changed();
}

bool TodayClassesModel::shown() const
{
    // Depends on the timetable alone, not on today's classes, so a free day still shows the
    // section with its empty state.
    return hasConfirmedSchedule(m_store.personalSchedule());
}

QString TodayClassesModel::title() const
{
    return bilingualText(QStringLiteral("今天的课"), QStringLiteral("Today's classes"));
}

QString TodayClassesModel::countText() const
{
    // The focus class is counted too: with three remaining classes this says 3, while timeline()
    // has two rows.
    return QString::number(m_remaining.size())
        + bilingualText(QStringLiteral(" 节待上 / 进行中"), QStringLiteral(" upcoming / ongoing classes"));
}

QVariantMap TodayClassesModel::focus() const
{
    if (m_remaining.isEmpty())
        return {};
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    // The first remaining class is the focus; selectFocus() relies on the same position 0.
    const ClassOccurrence& focus = m_remaining.constFirst();
    const Json& record = focus.record;
    // A class that starts exactly at m_now is already running, the same boundary as the test in
    // timeline().
    const bool upcoming = m_now < focus.start;
    const Json session = classSessionRecord(focus);
    const JsonList platforms =
        requiredPlatformsForCourse(m_store.courseIntelligence(), strictIntValue(member(session, "course_id")));
    const QString courseName = stringValue(record, "course_name");
    return displayValue(QVariantMap{
        {QStringLiteral("status"), upcoming ? bilingualText(QStringLiteral("下一节课"), QStringLiteral("Next class"))
                                            : bilingualText(QStringLiteral("正在上课"), QStringLiteral("Class in progress"))},
        {QStringLiteral("badge"), englishSessionLabel(occurrenceStatusLabel(focus, m_now))},
        {QStringLiteral("badgeTone"), upcoming ? QStringLiteral("accent") : QStringLiteral("green")},
        {QStringLiteral("courseCode"), stringValue(record, "course_code")},
        {QStringLiteral("courseName"), courseName.isEmpty() ? QString() : courseNameAfterColon(courseName)},
        {QStringLiteral("typeAndSection"), sessionTypeLabel(record) + QStringLiteral(" · ") + stringValue(record, "section")},
        {QStringLiteral("time"), clockTimeText(focus.start, calendar) + QStringLiteral("–") + clockTimeText(focus.end, calendar)},
        {QStringLiteral("location"), sessionLocationText(record)},
        {QStringLiteral("locationGlyph"), symbolGlyph(QStringLiteral("mappin.and.ellipse"))},
        {QStringLiteral("conflict"),
         lenientBoolValue(record, "time_conflict")
             ? bilingualText(QStringLiteral("与其他课程时间冲突 · 请查看课表"),
                             QStringLiteral("Overlaps with another class · review the timetable"))
             : QString()},
        {QStringLiteral("highlights"), sessionHighlights(session, platforms)},
        {QStringLiteral("detailsLabel"), bilingualText(QStringLiteral("课堂详情 ↗"), QStringLiteral("Class details ↗"))},
    });
}

QVariantList TodayClassesModel::timeline() const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    QVariantList rows;
    // The first remaining class is on the focus card, so a single one leaves no rows.
    if (m_remaining.size() < 2)
        return displayValue(rows);
    // Row 0 of the timeline is m_remaining[1]; selectTimeline() adds this offset back.
    for (qsizetype i = 1; i < m_remaining.size(); ++i) {
        const ClassOccurrence& occurrence = m_remaining.at(i);
        const Json& record = occurrence.record;
        // "running" can be filled here when classes overlap: with the focus class on from 10:00 to
        // 12:00 and this one begun at 11:00, both are in progress at 11:30.
        rows.append(QVariantMap{
            {QStringLiteral("start"), clockTimeText(occurrence.start, calendar)},
            {QStringLiteral("end"), clockTimeText(occurrence.end, calendar)},
            {QStringLiteral("heading"),
             stringValue(record, "course_code") + QStringLiteral(" · ") + sessionTypeLabel(record)},
            {QStringLiteral("subline"), stringValue(record, "section") + QStringLiteral(" · ") + sessionLocationText(record)},
            {QStringLiteral("running"), occurrence.start <= m_now
                                            ? bilingualText(QStringLiteral("正在上课"), QStringLiteral("Class in progress"))
                                            : QString()},
            {QStringLiteral("pills"), sessionIndicatorPills(objectValue(record, "class_session"), 2)},
        });
    }
    return displayValue(rows);
}

QString TodayClassesModel::emptyTitle() const
{
    if (!m_remaining.isEmpty())
        return {};
    // Nothing remains at this point, so the whole-day list decides between "none today" and
    // "ended".
    return m_dayClasses.isEmpty()
        ? bilingualText(QStringLiteral("今天没有已确认课程"), QStringLiteral("No confirmed classes today"))
        : bilingualText(QStringLiteral("今天课程已结束"), QStringLiteral("Today's classes have ended"));
}

QString TodayClassesModel::emptyDetail() const
{
    if (!m_remaining.isEmpty())
        return {};
    return bilingualText(QStringLiteral("可以查看本周课表，或处理今天要完成的事项。"),
                         QStringLiteral("Review this week's schedule or work on today's tasks."));
}

QStringList TodayClassesModel::cancelled() const
{
    QStringList lines;
    // One line for each entry and none skipped, because selectCancelled() uses the line number as
    // the list index.
    for (const ClassOccurrence& occurrence : m_cancelled)
        lines << stringValue(occurrence.record, "course_code") + QStringLiteral(" · ") + sessionTypeLabel(occurrence.record)
                + bilingualText(QStringLiteral(" 已取消"), QStringLiteral(" canceled"));
    return displayLines(lines);
}

QString TodayClassesModel::endedLabel() const
{
    if (m_ended.isEmpty())
        return {};
    // The count goes in after the language is chosen, so both texts need the %1 mark; three ended
    // classes give "Ended · 3 classes".
    return bilingualText(QStringLiteral("已结束 · %1 节"), QStringLiteral("Ended · %1 classes")).arg(m_ended.size());
}

QStringList TodayClassesModel::ended() const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    QStringList rows;
    for (const ClassOccurrence& occurrence : m_ended)
        rows << clockTimeText(occurrence.start, calendar) + QStringLiteral("  ") + stringValue(occurrence.record, "course_code")
                + QStringLiteral(" · ") + sessionLocationText(occurrence.record);
    return displayLines(rows);
}

void TodayClassesModel::select(const QList<ClassOccurrence>& list, qsizetype index)
{
    // The page may still hold a row number from before a reload shortened the list. An index out
    // of range leaves the selection as it was.
    if (index >= 0 && index < list.size())
        m_store.setSelectedSession(SessionSelection{classSessionRecord(list.at(index))});
}

void TodayClassesModel::selectFocus() { select(m_remaining, 0); }
// Undoes the offset of timeline(): row 2 is m_remaining[3].
void TodayClassesModel::selectTimeline(int index) { select(m_remaining, index + 1); }
void TodayClassesModel::selectCancelled(int index) { select(m_cancelled, index); }
void TodayClassesModel::selectEnded(int index) { select(m_ended, index); }

} // namespace fw
