/*
 * Drives the academic day view from the store's selected date. Changes to the store or the loaded
 * week documents, and a minute timer, lead to a reload that gathers the day's classes, tasks and
 * assessments; a language change only refreshes wording. Both end in textsChanged, after which the
 * views call getters that word most texts on the spot. User actions change the selection in the
 * store and do not touch the page's own data, so the page updates through the store's signals.
 */
#include "day_view_model.h"

#include "view_values.h"

#include "core/academic_calendar.h"
#include "core/class_occurrences.h"
#include "core/store/whistle_store.h"
#include "core/store/week_loading.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/day_navigation.h"
#include "session_wording.h"
#include "ui/main/store_inputs.h"

namespace fw {

DayViewModel::DayViewModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store), m_tasks(store, this), m_assessments(store.clock(), this),
      m_coverage(store, language, std::nullopt, false, this)
{
    // All these signals share one slot without arguments, so a single loop connects them.
    for (auto signal : {&WhistleStore::selectedDateChanged, &WhistleStore::temporalIndexChanged,
                        &WhistleStore::assessmentsChanged, &WhistleStore::tasksChanged,
                        &WhistleStore::classSessionsChanged,
                        &WhistleStore::personalScheduleChanged, &WhistleStore::configChanged})
        connect(&m_store, signal, this, &DayViewModel::reload);
    connect(&m_store.weekLoading(), &WeekLoading::weekDocumentsChanged, this, &DayViewModel::reload);
    connect(&language, &UILanguagePreference::currentChanged, this, &DayViewModel::refreshTexts);
    // Repeats each minute because time passing alone can change the result: at midnight the
    // selected day may become a past one without any store signal.
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { reload(); });
    // Fills the page once at construction, as no signal has arrived yet.
    reload();
}

DayViewModel::~DayViewModel() = default;

void DayViewModel::reload()
{
    const QDateTime selected = m_store.selectedDate();
    // Meetings are combined with the session document for the selected date. Only the occurrences
    // are kept; classes() words them at each read.
    m_classes = classOccurrences(m_store.visibleMeetings(), m_store.weekLoading().sessionDocument(selected), selected,
                                 AcademicCalendar::forClock(m_store.clock()));
    m_tasks.setTasks(dayTasks(m_store), isPastDay(m_store));
    m_assessments.setAssessments(dayAssessments(m_store));
    // The cached strip depends on the date, the clock and the language setting, so it is dropped
    // before textsChanged makes the views read it again.
    m_weekStrip.reset();
    Q_EMIT textsChanged();
}

// The selected day and its occurrences stay as they are. Class rows need no step here because
// classes() rebuilds their texts when read.
void DayViewModel::refreshTexts()
{
    m_tasks.refreshTexts();
    m_assessments.refreshTexts();
    m_weekStrip.reset();
    Q_EMIT textsChanged();
}

QString DayViewModel::previousWeekLabel() const { return dateBarTexts().previousWeek; }
QString DayViewModel::nextWeekLabel() const { return dateBarTexts().nextWeek; }
QString DayViewModel::dateFieldLabel() const { return dateBarTexts().dateField; }
QString DayViewModel::backToTodayLabel() const { return dateBarTexts().backToToday; }

QString DayViewModel::dateText() const
{
    const QDateTime selected = m_store.selectedDate();
    if (!selected.isValid())
        return {};
    // Converted to the clock's zone before the date is taken, since the calendar day can differ:
    // 23:30 UTC on 4 March is already 5 March in UTC+8.
    return selected.toTimeZone(m_store.clock().timeZone()).date().toString(Qt::ISODate);
}

QList<DayStripCell> DayViewModel::weekStrip() const
{
    // The date bar reads the strip once for its length and once per cell.
    if (m_weekStrip)
        return *m_weekStrip;
    QList<DayStripCell> cells;
    for (const DayCell& cell : fw::weekStrip(m_store.selectedDate(), stringValue(m_store.config(), "language"),
                                             m_store.clock())) {
        cells.append(DayStripCell{.top = cell.topText, .bottom = cell.bottomText, .selected = cell.selected,
                                  .accessibility = cell.accessibilityLabel});
    }
    // Kept until reload() or refreshTexts() clears it, so the reads for one redraw share the same
    // cells.
    m_weekStrip = cells;
    return cells;
}

QString DayViewModel::banner() const { return dayViewTexts(isPastDay(m_store)).banner; }
QString DayViewModel::classesTitle() const { return dayViewTexts(false).classesTitle; }

QString DayViewModel::noClassesNote() const
{
    // An empty string stands for no note, so the note appears only when the day has no classes.
    return m_classes.isEmpty() ? dayViewTexts(false).noClassesNote : QString();
}

QList<DayClassValue> DayViewModel::classes() const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    QList<DayClassValue> rows;
    for (const ClassOccurrence& occurrence : m_classes) {
        // Type, place and cancelled state come from the occurrence's record, but start and end
        // come from the occurrence itself.
        const Json record = classSessionRecord(occurrence);
        ClassRowInput input;
        input.record = record;
        input.start = occurrence.start;
        input.end = occurrence.end;
        input.typeLabel = sessionTypeLabel(record);
        input.locationText = sessionLocationText(record);
        input.cancelled = stringValue(record, "status") == u"cancelled";
        const ClassRowTexts texts = classRowTexts(input, calendar);
        rows.append(DayClassValue{.heading = texts.heading, .timeLine = texts.timeLine, .note = texts.note,
                                  .prepLine = texts.prepLine.value_or(QString()), .button = texts.requirementButton});
    }
    return displayValue(rows);
}

QString DayViewModel::tasksTitle() const { return dayViewTexts(isPastDay(m_store)).tasksTitle; }

QString DayViewModel::noTasksNote() const
{
    return m_tasks.rowCount() == 0 ? dayViewTexts(false).noTasksNote : QString();
}

QString DayViewModel::assessmentsTitle() const
{
    // The reverse of the empty notes: the heading is there only when the day has assessments.
    return m_assessments.rowCount() > 0 ? dayViewTexts(false).assessmentsTitle : QString();
}

void DayViewModel::stepWeek(int weeks)
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    // Steps in calendar days: -1 week asks for 7 days back, 2 weeks for 14 days ahead. Without a
    // target day the selection stays.
    if (const auto target = steppedDay(m_store.selectedDate(), 7 * weeks, calendar))
        m_store.weekLoading().selectDate(*target);
}

void DayViewModel::selectDay(int index)
{
    // The index is a position in the selected week's days, worked out afresh from the current
    // selection; one outside the list does nothing.
    const QList<QDateTime> days = weekDays(m_store);
    if (index >= 0 && index < days.size())
        m_store.weekLoading().selectDate(days.at(index));
}

void DayViewModel::backToToday() { m_store.weekLoading().selectDate(m_store.clock().now()); }

bool DayViewModel::pickDate(const QString& text)
{
    // Accepts an ISO date with surrounding spaces. Text that is no real day, such as 2025-02-30,
    // returns false and leaves the selection alone.
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        return false;
    // Like the platform's date field: the picked day at the time of day the
    // selection had, without normalising it to the start of the day.
    const QTimeZone zone = m_store.clock().timeZone();
    // Without a valid selection the present time of day is used. With a selection at 14:30,
    // picking 2025-03-04 gives 14:30 on that day in the clock's zone.
    const QDateTime previous = m_store.selectedDate().isValid() ? m_store.selectedDate().toTimeZone(zone)
                                                                : m_store.clock().now().toTimeZone(zone);
    const QDateTime picked(date, previous.time(), zone);
    if (!picked.isValid())
        return false;
    m_store.setSelectedDate(picked);
    return true;
}

void DayViewModel::openClass(int index)
{
    // The index refers to m_classes, the list classes() goes through in order. It is checked
    // because a reload may have shortened that list since the view drew it.
    if (index >= 0 && index < m_classes.size())
        m_store.setSelectedSession(SessionSelection{classSessionRecord(m_classes.at(index))});
}

} // namespace fw
