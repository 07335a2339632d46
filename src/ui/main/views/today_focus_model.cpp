/*
 * Fills the Today page's task lists, its assessment list and the classes with open requirements
 * from the store, while getters work out section titles, counts and empty lines when read.
 * reload() replaces the data and refreshTexts() renews wording on the data already there; both end
 * in textsChanged() and both are held back while the page sleeps. Store signals about list data
 * lead to reload(), those about the date and the notices go straight to textsChanged(), and a
 * minute timer runs both methods.
 */
#include "today_focus_model.h"

#include "core/display_text.h"

#include "view_values.h"

#include "core/academic_calendar.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/selectors.h"
#include "ui/main/service_response_text.h"
#include "ui/main/store_inputs.h"
#include "ui/main/today_page_host.h"

namespace fw {
namespace {

// A confirmed timetable with at least one meeting: its classes make the
// day's task cards compact.
bool hasConfirmedSchedule(const Json& personalSchedule)
{
    // member() gives a pointer that is null when the key is absent, so it is tested before the
    // type and the emptiness. A confirmed timetable with an empty meetings array does not count.
    const Json* meetings = member(personalSchedule, "meetings");
    return strictBoolValue(member(personalSchedule, "confirmed_by_user")) && meetings && meetings->is_array()
        && !meetings->empty();
}

} // namespace

// The list models are members that also get this object as parent. Members are destroyed before
// the QObject base, and each then leaves its parent's child list, so none is deleted twice.
TodayFocusModel::TodayFocusModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                 PageStart start)
    : QObject(parent),
      m_store(store),
      m_sleep(start),
      m_dueToday(QStringLiteral("today"), false, store, this),
      m_completedToday(QString(), true, store, this),
      m_startEarly(QStringLiteral("suggested"), true, store, this),
      m_comingUp(QStringLiteral("upcoming"), true, store, this),
      m_assessments(store.clock(), this)
{
    for (auto signal : {&WhistleStore::mainChanged, &WhistleStore::sideChanged, &WhistleStore::upcomingChanged,
                        &WhistleStore::tasksChanged, &WhistleStore::assessmentsChanged,
                        &WhistleStore::classSessionsChanged, &WhistleStore::personalScheduleChanged})
        connect(&m_store, signal, this, &TodayFocusModel::reload);
    // These values are read from the store by the getters themselves; no list has to be filled
    // again.
    for (auto signal : {&WhistleStore::selectedDateChanged, &WhistleStore::historyWarningChanged,
                        &WhistleStore::completionErrorChanged, &WhistleStore::assessmentWarningChanged})
        connect(&m_store, signal, this, &TodayFocusModel::textsChanged);
    connect(&language, &UILanguagePreference::currentChanged, this, &TodayFocusModel::refreshTexts);
    // Both calls are needed: reload() hands the lists new data for the new minute but does not
    // call their refreshTexts().
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] {
        reload();
        refreshTexts();
    });
    reload();
}

TodayFocusModel::~TodayFocusModel() = default;

void TodayFocusModel::wake()
{
    // Data and language may both have changed during sleep, so waking does the same two steps as
    // the minute timer.
    if (!m_sleep.wake())
        return;
    reload();
    refreshTexts();
}

void TodayFocusModel::reload()
{
    if (m_sleep.putOff())
        return;
    // One moment and one calendar serve both the completed tasks and the sessions, so the two
    // agree on which day is today even around midnight.
    const QDateTime now = m_store.clock().now();
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    const bool compactDue = hasConfirmedSchedule(m_store.personalSchedule());
    m_dueToday.setCompact(compactDue);
    m_dueToday.setTasks(m_store.main());
    m_completedToday.setTasks(completedTodayTasks(m_store.tasks(), now, calendar));
    m_startEarly.setTasks(m_store.side());
    m_comingUp.setTasks(m_store.upcoming());
    // Counted before todayAssessments() picks what the page lists. The empty text therefore
    // appears only when there is no upcoming assessment at all, not when that choice comes out
    // empty.
    const QList<AssessmentItem> upcoming = assessmentsForCourse(m_store.assessments(), std::nullopt);
    m_upcomingAssessmentCount = static_cast<int>(upcoming.size());
    m_assessments.setAssessments(todayAssessments(upcoming));
    // The order of this list is the row order of classRequirements() and the index openSession()
    // takes.
    m_sessions = todaySessionsWithOpenRequirements(m_store.confirmedClassSessions(), m_store.tasks(), now, calendar);
    // Sent last, since the getters read m_sessions and the assessment count set above.
    Q_EMIT textsChanged();
}

void TodayFocusModel::refreshTexts()
{
    if (m_sleep.putOff())
        return;
    m_dueToday.refreshTexts();
    m_completedToday.refreshTexts();
    m_startEarly.refreshTexts();
    m_comingUp.refreshTexts();
    m_assessments.refreshTexts();
    Q_EMIT textsChanged();
}

bool TodayFocusModel::showsDayView() const
{
    // The student build's own Today screen is not part of this view yet: the
    // academic focus list stands in for it on the current day.
    return todayPresentation(false, m_store.selectedDate(), m_store.clock()) == TodayPresentation::AcademicDay;
}

QString TodayFocusModel::historyNotice() const
{
    const QString warning = m_store.historyWarning();
    // Without a warning the notice stays empty, so its surrounding wording never shows alone.
    return warning.isEmpty() ? QString() : historyNoticeText(warning);
}

QString TodayFocusModel::completionError() const
{
    const auto error = m_store.completionError();
    return error ? displayText(serviceResponseText(*error)) : QString();
}

QString TodayFocusModel::dueTodayTitle() const { return todaySectionTexts().tasksDueTitle; }

int TodayFocusModel::dueTodayCount() const
{
    // Tasks and class requirements go into the count together. dueTodayEmpty() passes the same two
    // numbers to the same helper, so the count and the empty line rest on one rule.
    return tasksDueSection(static_cast<int>(m_store.main().size()), static_cast<int>(m_sessions.size())).count;
}

QString TodayFocusModel::dueTodayEmpty() const
{
    const bool shows =
        tasksDueSection(static_cast<int>(m_store.main().size()), static_cast<int>(m_sessions.size())).showsEmptyLine;
    return shows ? todaySectionTexts().tasksDueEmpty : QString();
}

QList<ClassRequirementValue> TodayFocusModel::classRequirements() const
{
    const TodaySectionTexts texts = todaySectionTexts();
    QList<ClassRequirementValue> rows;
    for (const SessionSelection& session : m_sessions) {
        // Rows differ only in the course code; line and button are the same section texts for each
        // class.
        rows.append(ClassRequirementValue{.courseCode = stringValue(session.data, "course_code"),
                                          .line = texts.classRequirementLine,
                                          .button = texts.classRequirementButton + QStringLiteral(" ›")});
    }
    return displayValue(rows);
}

QString TodayFocusModel::completedTodayLabel() const
{
    // Counts the rows of the list model, not the store's tasks. The fw:: is needed because this
    // method hides the free function of the same name.
    return m_completedToday.rowCount() > 0 ? fw::completedTodayLabel(m_completedToday.rowCount()) : QString();
}

QString TodayFocusModel::startEarlyTitle() const { return todaySectionTexts().startEarlyTitle; }
QString TodayFocusModel::comingUpTitle() const { return todaySectionTexts().comingUpTitle; }

QString TodayFocusModel::comingUpEmpty() const
{
    return m_store.upcoming().isEmpty() ? todaySectionTexts().comingUpEmpty : QString();
}

QString TodayFocusModel::assessmentsTitle() const { return todaySectionTexts().assessmentsTitle; }
QString TodayFocusModel::assessmentWarning() const { return m_store.assessmentWarning(); }

QString TodayFocusModel::assessmentsEmptyTitle() const
{
    return m_upcomingAssessmentCount == 0 ? todaySectionTexts().assessmentsEmpty.title : QString();
}

QString TodayFocusModel::assessmentsEmptyDetail() const
{
    return m_upcomingAssessmentCount == 0 ? todaySectionTexts().assessmentsEmpty.detail : QString();
}

void TodayFocusModel::openSession(int index)
{
    // A row number left over from before a reload may be past the end; it is ignored.
    if (index >= 0 && index < m_sessions.size())
        m_store.setSelectedSession(m_sessions.at(index));
}

} // namespace fw
