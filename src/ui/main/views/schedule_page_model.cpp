/*
 * Presents the store's timetable state to the Schedule page and passes the page's actions back to
 * the store. Values are worked out from the store when read, apart from m_saved, the one state
 * kept here. Signals of the store, the import, the week loading and the language all lead to
 * changed(), upon which the page reads its values again. Actions call into the import or the week
 * loading and return nothing; their effects come back through those same signals. The cards of
 * untimedMeetings() and the index taken by openUntimedMeeting() rest on the same filter and order,
 * so the two must change together.
 */
#include "schedule_page_model.h"

#include "core/display_text.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/schedule_week.h"
#include "core/store/meeting_drafts.h"
#include "core/store/timetable_import.h"
#include "core/store/timetable_import_flow.h"
#include "core/store/week_loading.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/schedule/meeting_card_lines.h"
#include "ui/main/schedule/schedule_message_text.h"
#include "view_values.h"

namespace fw {
namespace {

// A meeting the week cannot place: no weekday, or no start or end time.
bool lacksKnownTime(const Json& meeting)
{
    // One gap is enough: a meeting with a weekday and a start of "10:00" but no end time counts as
    // untimed.
    return !strictIntValue(member(meeting, "day_of_week")) || stringValue(meeting, "start_time").isEmpty()
        || stringValue(meeting, "end_time").isEmpty();
}

MeetingCardValue cardValue(const Json& meeting)
{
    const MeetingCardLines lines = meetingCardLines(meeting, QString());
    const QString id = stringValue(meeting, "id");
    // A meeting stored without an id gets one from newMeetingID() whenever its card is built. That
    // id is not written back to the store, so it cannot be used to find the meeting again.
    return MeetingCardValue{.id = id.isEmpty() ? newMeetingID() : id,
                            .header = displayText(lines.header),
                            .courseName = displayText(lines.courseName),
                            .typeAndSection = displayText(lines.typeAndSection),
                            .time = displayText(lines.time),
                            .conflictBadge = displayText(lines.conflictBadge),
                            .location = displayText(lines.location),
                            .locationGlyph = symbolGlyph(QStringLiteral("mappin.and.ellipse")),
                            .statusBadge = displayText(lines.statusBadge),
                            .statusTone = lines.statusTone,
                            .opacity = lines.opacity};
}

} // namespace

// m_review is both a member and a QObject child of this model. Members are destroyed before the
// QObject base deletes its children, so it has left the child list by then and is not deleted
// twice.
SchedulePageModel::SchedulePageModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                     PageStart start)
    : QObject(parent), m_store(store), m_review(store, language, this), m_grid(store, language, this, start)
{
    // The loop works because these signals share one signature; a signal with other parameters
    // needs a connect of its own.
    for (auto signal : {&WhistleStore::personalScheduleChanged, &WhistleStore::scheduleMessageChanged,
                        &WhistleStore::scheduleViewModelChanged})
        connect(&m_store, signal, this, &SchedulePageModel::changed);
    connect(&m_store.timetableImport(), &TimetableImport::importingScheduleChanged, this, &SchedulePageModel::changed);
    WeekLoading& weeks = m_store.weekLoading();
    for (auto signal : {&WeekLoading::scheduleDateChanged, &WeekLoading::weekLoadingChanged,
                        &WeekLoading::weekDocumentsChanged})
        connect(&weeks, signal, this, &SchedulePageModel::changed);
    // The texts, notes and labels are worded on reading, so a language switch needs no more than a
    // new read.
    connect(&language, &UILanguagePreference::currentChanged, this, &SchedulePageModel::changed);
    TimetableImport& timetable = m_store.timetableImport();
    connect(&timetable, &TimetableImport::scheduleSaved, this, [this] { setSaved(true); });
    // What comes next speaks for itself: a new import, the review opened
    // again, or a message of the flow.
    connect(&timetable, &TimetableImport::importingScheduleChanged, this, [this] {
        // The signal fires at the end of an import too, so the flag is tested: a new import takes
        // the saved notice away, a finished one does not.
        if (m_store.timetableImport().importingSchedule())
            setSaved(false);
    });
    connect(&timetable, &TimetableImport::reviewingScheduleChanged, this, [this] {
        // Closing the review sends this signal as well. Without the test, the closing that goes
        // with a save could remove the notice that the save has just set.
        if (m_store.timetableImport().reviewingSchedule())
            setSaved(false);
    });
    connect(&m_store, &WhistleStore::scheduleMessageChanged, this, [this] {
        // A message being cleared also lands here and leaves the notice alone; a message that is
        // present replaces it.
        if (m_store.scheduleMessage())
            setSaved(false);
    });
}

void SchedulePageModel::setSaved(bool saved)
{
    if (saved == m_saved)
        return;
    // The flag is set before the signal, since listeners read savedNotice() while it is being
    // sent.
    m_saved = saved;
    Q_EMIT changed();
}

QString SchedulePageModel::savedNotice() const
{
    return m_saved ? bilingualText(QStringLiteral("课表已保存。"), QStringLiteral("Schedule saved.")) : QString();
}

SchedulePageTexts SchedulePageModel::texts() const
{
    // The import button is the one text that depends on more than the language: it turns into a
    // progress line while a file is being parsed.
    const bool importing = m_store.timetableImport().importingSchedule();
    SchedulePageTexts texts;
    texts.importButton = importing ? bilingualText(QStringLiteral("正在本地解析…"), QStringLiteral("Parsing locally…"))
                                   : bilingualText(QStringLiteral("导入课表"), QStringLiteral("Import schedule"));
    texts.addManually = bilingualText(QStringLiteral("手动添加"), QStringLiteral("Add manually"));
    texts.editSchedule = bilingualText(QStringLiteral("编辑课表"), QStringLiteral("Edit schedule"));
    texts.emptyTitle = bilingualText(QStringLiteral("还没有个人课表"), QStringLiteral("No personal schedule yet"));
    texts.emptyDetail = bilingualText(QStringLiteral("导入 PNG、JPG 或 PDF，识别 Lecture、Tutorial、Lab、Section、时间和地点。全部本机处理，确认后才保存。"),
                      QStringLiteral("Import a PNG, JPG, or PDF to read classes, sections, times, and locations. "
                                     "Processing stays on this computer; records are saved only after confirmation."));
    texts.untimedTitle = bilingualText(QStringLiteral("时间待确认"), QStringLiteral("Time unverified"));
    texts.previousWeek = bilingualText(QStringLiteral("上一周"), QStringLiteral("Previous week"));
    texts.nextWeek = bilingualText(QStringLiteral("下一周"), QStringLiteral("Next week"));
    texts.thisWeek = bilingualText(QStringLiteral("本周"), QStringLiteral("This week"));
    return texts;
}

bool SchedulePageModel::importEnabled() const
{
    return !m_store.timetableImport().importingSchedule();
}

bool SchedulePageModel::hasConfirmedSchedule() const
{
    // The fw:: is needed. Inside the class the plain name finds this member, which takes no
    // argument and hides the free function.
    return fw::hasConfirmedSchedule(m_store.personalSchedule());
}

QString SchedulePageModel::message() const
{
    const OptionalText& message = m_store.scheduleMessage();
    return message ? displayText(scheduleMessageText(*message)) : QString();
}

QList<MeetingCardValue> SchedulePageModel::untimedMeetings() const
{
    QList<MeetingCardValue> cards;
    // Before a timetable is confirmed the page shows its empty state, so there are no cards to
    // give.
    if (!hasConfirmedSchedule())
        return cards;
    for (const Json& meeting : dictionaryArrayRef(m_store.personalSchedule(), "meetings")) {
        if (!lacksKnownTime(meeting))
            continue;
        cards.append(cardValue(meeting));
        // Checked after appending, so the loop ends one card past the limit and displayRows() gets
        // at most kDisplayRowLimit + 1 cards, however long the timetable is.
        if (cards.size() > kDisplayRowLimit)
            break; // the page shows no more than this
    }
    return displayRows(cards);
}

bool SchedulePageModel::showsWeek() const
{
    // Both parts are needed: a confirmed timetable may still be waiting for its first laid-out
    // week.
    return hasConfirmedSchedule() && m_store.scheduleViewModel().has_value();
}

QString SchedulePageModel::weekLabel() const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    // Names the week by its start, not by the chosen date, so different days of one week give the
    // same label.
    return weekStartKey(m_store.weekLoading().scheduleDate(), calendar) + bilingualText(QStringLiteral(" 所在周"), QStringLiteral(" · week"));
}

bool SchedulePageModel::weekLoading() const
{
    return m_store.weekLoading().weekLoading();
}

QString SchedulePageModel::rangeNote() const
{
    // Looks at the document of the shown date, so the note follows the week on display and stays
    // empty while no week shows.
    if (!showsWeek() || !strictBoolValue(member(m_store.weekLoading().sessionDocument(m_store.weekLoading().scheduleDate()), "range_unconfirmed")))
        return {};
    return bilingualText(QStringLiteral("该周部分安排尚未确认。可在编辑课表中核对课程日期范围；不会把本学期要求自动复制到其他学期。"),
                         QStringLiteral("Some arrangements for this week are unverified. Review date ranges in the "
                                        "schedule editor. Requirements are not copied automatically to other terms."));
}

void SchedulePageModel::shiftWeek(int weeks)
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    WeekLoading& shown = m_store.weekLoading();
    // For -1 this goes 7 days back, for 2 it goes 14 forward. If the calendar cannot work out the
    // new date, the shown date stays and its week is loaded again.
    const QDateTime moved = calendar.addingDays(shown.scheduleDate(), weeks * 7).value_or(shown.scheduleDate());
    shown.setScheduleDate(moved);
    shown.loadWeek(moved, true);
}

void SchedulePageModel::showCurrentWeek()
{
    // The clock is read once, so the date shown and the week loaded cannot fall on different sides
    // of midnight.
    const QDateTime now = m_store.clock().now();
    m_store.weekLoading().setScheduleDate(now);
    m_store.weekLoading().loadWeek(now, true);
}

void SchedulePageModel::openUntimedMeeting(int index)
{
    if (!hasConfirmedSchedule())
        return;
    int position = 0;
    for (const Json& meeting : dictionaryArrayRef(m_store.personalSchedule(), "meetings")) {
        // position grows for untimed meetings alone, because || stops at a timed one. With timed,
        // untimed, timed, untimed and index 1, the second meeting compares 0 with 1 and is passed
        // over, and the fourth compares 1 with 1 and opens. An index out of range opens nothing.
        if (!lacksKnownTime(meeting) || position++ != index)
            continue;
        const QString id = stringValue(meeting, "id");
        // Works on a copy, so the session fields added below do not end up in the stored
        // timetable.
        Json record = meeting;
        // The prefix marks the session as one without a place in the week: id "m7" becomes
        // "unscheduled|m7".
        record["session_id"] = (QStringLiteral("unscheduled|") + (id.isEmpty() ? newMeetingID() : id)).toStdString();
        record["requirements_unverified"] = true;
        m_store.setSelectedSession(SessionSelection{std::move(record)});
        return;
    }
}

void SchedulePageModel::importSchedule()
{
    m_store.timetableImport().chooseScheduleFile();
}

void SchedulePageModel::addManually()
{
    // Read before the import is touched, so both steps below go by the state the student saw when
    // pressing the button.
    const bool confirmed = hasConfirmedSchedule();
    m_store.timetableImport().addManualMeeting(!confirmed);
    // With a confirmed timetable the review opens on its meetings plus one
    // new empty one (not in a read-only project, which opened nothing).
    if (confirmed && m_store.timetableImport().reviewingSchedule())
        m_store.timetableImport().appendManualDraft();
}

void SchedulePageModel::editSchedule()
{
    // The same call that addManually() makes for a confirmed timetable, but without appending an
    // empty entry.
    m_store.timetableImport().addManualMeeting(false);
}

} // namespace fw
