// Week loading: the class sessions of the week the schedule page shows. The
// week the confirmed timetable covers comes from the store's documents; any
// other week is asked of the engine once, cached (at most 16 weeks) and, on
// request, laid out into the week grid. Answers that arrive after a document
// load reset the week state are dropped by the projection epoch.
#include "whistle_store.h"

#include "core/academic_calendar.h"
#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/schedule_week.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "plan_lists.h"
#include "schedule_view_model.h"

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

} // namespace

void WhistleStore::selectDate(const QDateTime& requested)
{
    // The day is read again after the selection is published, whose
    // observers may rebuild the list the caller's date lives in.
    const QDateTime date = requested;
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock());
    const CalendarDay day = calendar.day(date);
    setSelectedDate(calendar.startOfDay(day.year, day.month, day.day).value_or(date));
    loadWeek(date, false);
}

JsonList WhistleStore::visibleMeetings() const
{
    return visibleCourseRows(dictionaryArrayValue(m_state.personalSchedule, "meetings"), *this);
}

Json WhistleStore::confirmedClassSessions() const
{
    const bool confirmed = strictBoolValue(member(m_state.personalSchedule, "confirmed_by_user"));
    if (confirmed
        && stringValue(m_state.classSessions, "schedule_confirmed_at")
            == stringValue(m_state.personalSchedule, "confirmed_at"))
        return m_state.classSessions;
    return Json::object();
}

Json WhistleStore::sessionDocument(const QDateTime& date) const
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock());
    if (const auto cached = m_state.weekDocuments.find(weekStartKey(date, calendar));
        cached != m_state.weekDocuments.end())
        return cached->second;
    const QString dayKey = calendarDayKey(date, calendar);
    const Json base = confirmedClassSessions();
    if (!(dayKey < stringValue(base, "window_start")) && !(stringValue(base, "window_end") < dayKey))
        return base;
    Json rows = Json::array();
    for (const Json& session : m_state.archivedSessions) {
        if (stringValue(session, "date") == dayKey && !isCourseHidden(intValue(session, "course_id")))
            rows.push_back(session);
    }
    if (rows.empty())
        return base;
    const std::string key = dayKey.toStdString();
    return Json{{"available", true}, {"window_start", key}, {"window_end", key}, {"sessions", std::move(rows)}};
}

void WhistleStore::loadWeek(const QDateTime& date, bool rebuildModel)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A read-only project never asks the engine; the grid still follows the
    // shown date from the documents at hand (the timetable alone outside
    // their window), so it never shows another week than its label.
    const bool readOnly = !dailyWritesEnabled();
    if (readOnly)
        setWeekLoading(false);
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock());
    const QString week = weekStartKey(date, calendar);
    const bool cached = m_state.weekDocuments.contains(week);
    const Json weekDocument = cached ? m_state.weekDocuments.at(week) : sessionDocument(date);
    const JsonList meetings = visibleMeetings();
    const Json confirmed = confirmedClassSessions();

    const auto weekStart = parseDayKey(week, calendar);
    const auto weekEnd = weekStart ? calendar.addingDays(*weekStart, 6) : std::nullopt;
    const QString lastDay = weekEnd ? calendarDayKey(*weekEnd, calendar) : QString();
    const bool coveredByTimetable = !(week < stringValue(confirmed, "window_start"))
        && !(stringValue(confirmed, "window_end") < lastDay);

    QPointer<WhistleStore> self(this);
    if (readOnly || cached || coveredByTimetable) {
        if (!rebuildModel)
            return;
        runOnGlobalQueue([self, meetings, weekDocument, date, calendar, week] {
            ScheduleViewModel model = buildScheduleModels(meetings, weekDocument, date, calendar);
            runOnMainThread([self, model = std::move(model), calendar, week] {
                if (self && weekStartKey(self->scheduleDate(), calendar) == week)
                    self->setScheduleViewModel(model);
            });
        });
        return;
    }

    if (m_weekRequests.contains(week))
        return; // one request per week at a time
    m_weekRequests.insert(week);
    setWeekLoading(true);
    const int epoch = m_sessionProjectionEpoch;

    EngineInvocation invocation;
    invocation.interpreter = m_python;
    invocation.project = m_project;
    const QString resources = Bundle::resourcesPath();
    invocation.module = resources.isEmpty() ? QString() : resources + QStringLiteral("/engine/engine.pyc");
    invocation.flags = {QStringLiteral("--session-week")};
    invocation.environment = engineEnvironment(m_project);
    invocation.standardInput = QByteArray::fromStdString(Json{{"date", week.toStdString()}}.dump());
    invocation.output = EngineInvocation::Output::StdoutOnly;

    runOnGlobalQueue([self, invocation, meetings, date, calendar, week, epoch, rebuildModel] {
        // Without the bundle's engine nothing can answer: the week counts as
        // not loadable, like any other failed request.
        const Json reply = invocation.module.isEmpty() ? Json::object() : requestSessionWeek(invocation);
        ScheduleViewModel model = buildScheduleModels(meetings, reply, date, calendar);
        runOnMainThread([self, week, epoch, reply, rebuildModel, model = std::move(model)] {
            if (self)
                self->applyWeekResult(week, epoch, reply, rebuildModel, model);
        });
    });
}

void WhistleStore::applyWeekResult(const QString& week, int epoch, const Json& reply, bool rebuildModel,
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
        setScheduleMessage(weekUnavailableMessage());
    }
    if (rebuildModel && weekStartKey(m_state.scheduleDate, AcademicCalendar::forClock(clock())) == week)
        setScheduleViewModel(model);
}

} // namespace fw
