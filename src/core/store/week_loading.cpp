// Answers that arrive after a document load reset the week state are
// dropped by the projection epoch.
#include "week_loading.h"

#include "core/academic_calendar.h"
#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/schedule_week.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"
#include "schedule_view_model.h"
#include "whistle_store.h"

#include <QPointer>
#include <QThread>

namespace fw {
namespace {

constexpr qsizetype kLargestWeekReply = 11'999'999;
constexpr std::size_t kCachedWeekLimit = 16;

const QString& weekUnavailableMessage()
{
    static const QString message = QStringLiteral("该周课堂要求暂不可加载；保留已确认课表。");
    return message;
}

// The engine's answer to a session-week request; an empty document for any
// failure, which the caller treats as "not available".
Json requestSessionWeek(const EngineInvocation& invocation)
{
    const EngineResult result = runEngineBlocking(invocation);
    if (!result.succeeded() || result.output.size() > kLargestWeekReply)
        return Json::object();
    return parseJsonObject(result.output).value_or(Json::object());
}

// The week's sessions without those of hidden courses: the engine answers
// for the whole timetable, and a hidden course stays hidden in every week.
Json withoutHiddenCourses(Json document, const QSet<std::int64_t>& hidden)
{
    Json* sessions = document.is_object() && document.contains("sessions") ? &document["sessions"] : nullptr;
    if (hidden.isEmpty() || !sessions || !sessions->is_array())
        return document;
    Json kept = Json::array();
    for (const Json& session : *sessions) {
        const std::optional<std::int64_t> course = intValue(session, "course_id");
        if (!course || !hidden.contains(*course))
            kept.push_back(session);
    }
    *sessions = std::move(kept);
    return document;
}

} // namespace

WeekLoading::WeekLoading(WhistleStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    m_state.scheduleDate = m_store.selectedDate();
    connect(&m_store, &WhistleStore::documentsAdopted, this, &WeekLoading::startOver);
}

void WeekLoading::startOver()
{
    setWeekDocuments({});
    ++m_sessionProjectionEpoch;
    m_weekRequests.clear();
    setWeekLoading(false);
    // A browsed week other than the current one is reloaded; with the week
    // state emptied the timetable falls back to the confirmed sessions
    // meanwhile.
    const Clock& clock = m_store.clock();
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    if (weekStartKey(m_state.scheduleDate, calendar) != weekStartKey(clock.now(), calendar))
        loadWeek(m_state.scheduleDate, true);
}

void WeekLoading::selectDate(const QDateTime& requested)
{
    // The day is read again after the selection is published, whose
    // observers may rebuild the list the caller's date lives in.
    const QDateTime date = requested;
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    const CalendarDay day = calendar.day(date);
    m_store.setSelectedDate(calendar.startOfDay(day.year, day.month, day.day).value_or(date));
    loadWeek(date, false);
}

Json WeekLoading::sessionDocument(const QDateTime& date) const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    if (const auto cached = m_state.weekDocuments.find(weekStartKey(date, calendar));
        cached != m_state.weekDocuments.end())
        return cached->second;
    const QString dayKey = calendarDayKey(date, calendar);
    const Json base = m_store.confirmedClassSessions();
    if (!(dayKey < stringValue(base, "window_start")) && !(stringValue(base, "window_end") < dayKey))
        return base;
    Json rows = Json::array();
    for (const Json& session : m_store.archivedSessions()) {
        if (stringValue(session, "date") == dayKey && !m_store.isCourseHidden(intValue(session, "course_id")))
            rows.push_back(session);
    }
    if (rows.empty())
        return base;
    const std::string key = dayKey.toStdString();
    return Json{{"available", true}, {"window_start", key}, {"window_end", key}, {"sessions", std::move(rows)}};
}

void WeekLoading::loadWeek(const QDateTime& date, bool rebuildModel)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A read-only project never asks the engine; the grid still follows the
    // shown date from the documents at hand (the timetable alone outside
    // their window), so it never shows another week than its label.
    const bool readOnly = !m_store.dailyWritesEnabled();
    if (readOnly)
        setWeekLoading(false);
    const AcademicCalendar calendar = AcademicCalendar::forClock(m_store.clock());
    const QString week = weekStartKey(date, calendar);
    const bool cached = m_state.weekDocuments.contains(week);
    const Json weekDocument = withoutHiddenCourses(cached ? m_state.weekDocuments.at(week) : sessionDocument(date),
                                                   m_store.hiddenCourseIDs());
    // Shared, not copied: the timetable can hold many thousand meetings.
    const std::shared_ptr<const JsonList> meetings = m_store.sharedVisibleMeetings();
    const Json confirmed = m_store.confirmedClassSessions();

    const auto weekStart = parseDayKey(week, calendar);
    const auto weekEnd = weekStart ? calendar.addingDays(*weekStart, 6) : std::nullopt;
    const QString lastDay = weekEnd ? calendarDayKey(*weekEnd, calendar) : QString();
    const bool coveredByTimetable = !(week < stringValue(confirmed, "window_start"))
        && !(stringValue(confirmed, "window_end") < lastDay);

    QPointer<WeekLoading> self(this);
    if (readOnly || cached || coveredByTimetable) {
        if (!rebuildModel)
            return;
        runOnGlobalQueue([self, meetings, weekDocument, date, calendar, week] {
            ScheduleViewModel model = buildScheduleModels(*meetings, weekDocument, date, calendar);
            runOnMainThread([self, model = std::move(model), calendar, week] {
                if (self && weekStartKey(self->scheduleDate(), calendar) == week)
                    self->m_store.setScheduleViewModel(model);
            });
        });
        return;
    }

    if (m_weekRequests.contains(week))
        return; // one request per week at a time
    m_weekRequests.insert(week);
    setWeekLoading(true);
    const int epoch = m_sessionProjectionEpoch;

    EngineInvocation invocation = engineCommandInvocation(m_store.python(), m_store.project(), Bundle::resourcesPath(),
                                                          QStringLiteral("--session-week"));
    invocation.standardInput = QByteArray::fromStdString(Json{{"date", week.toStdString()}}.dump());
    invocation.output = EngineInvocation::Output::StdoutOnly;

    runOnGlobalQueue([self, invocation, meetings, date, calendar, week, epoch, rebuildModel,
                      hidden = m_store.hiddenCourseIDs()] {
        // Without the bundle's engine nothing can answer: the week counts as
        // not loadable, like any other failed request.
        const Json reply = invocation.module.isEmpty() ? Json::object()
                                                       : withoutHiddenCourses(requestSessionWeek(invocation), hidden);
        ScheduleViewModel model = buildScheduleModels(*meetings, reply, date, calendar);
        runOnMainThread([self, week, epoch, reply, rebuildModel, model = std::move(model)] {
            if (self)
                self->applyWeekResult(week, epoch, reply, rebuildModel, model);
        });
    });
}

void WeekLoading::applyWeekResult(const QString& week, int epoch, const Json& reply, bool rebuildModel,
                                  const ScheduleViewModel& model)
{
    if (epoch != m_sessionProjectionEpoch)
        return; // a document load reset the week state meanwhile
    m_weekRequests.remove(week);
    setWeekLoading(!m_weekRequests.isEmpty());
    if (strictBoolValue(member(reply, "available"))) {
        WeekDocuments documents = m_state.weekDocuments;
        if (documents.size() >= kCachedWeekLimit)
            documents.clear();
        documents[week] = reply;
        setWeekDocuments(documents);
    } else {
        m_store.setScheduleMessage(weekUnavailableMessage());
    }
    if (rebuildModel && weekStartKey(m_state.scheduleDate, AcademicCalendar::forClock(m_store.clock())) == week)
        m_store.setScheduleViewModel(model);
}

} // namespace fw
