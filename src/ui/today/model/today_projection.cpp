#include "today_projection.h"

#include "core/academic_sources.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/course_title.h"
#include "core/space_trim.h"
#include "core/class_occurrences.h"
#include "core/store/timetable_import.h"
#include "core/date_texts.h"
#include "core/exact_seconds.h"
#include "core/store/whistle_store.h"
#include "core/class_occurrences.h"
#include "core/store/timetable_import.h"
#include "ui/main/selectors.h"

#include <algorithm>
#include <vector>

namespace fw {
namespace {

// Due within the window, from the exact due moment only (never the day key).
std::optional<QDateTime> exactDueMoment(const TaskItem& task)
{
    if (task.isUnverifiedCalendarEvent())
        return std::nullopt;
    return parseDate(stringValue(task.data, "due_at_utc"));
}

// Read in place: the status document can be megabytes.
const Json& taskSourceCoverage(const Json& syncDetails)
{
    static const Json none = Json::object();
    const Json* coverage = member(syncDetails, "task_source_coverage");
    return coverage && coverage->is_object() ? *coverage : none;
}

// The first-value summary of the open tasks, today's confirmed sessions and
// the upcoming assessments.
FirstValueSnapshot focusSnapshot(const TodayStoreInputs& inputs, const QList<TaskItem>& openTasks,
                                 const QList<AssessmentItem>& upcoming, const Json& coverage, const QDateTime& now,
                                 const AcademicCalendar& calendar)
{
    FocusInputs focus;
    for (const TaskItem& task : openTasks)
        focus.tasks.push_back(task.data);
    focus.sessions = dictionaryArrayValue(inputs.confirmedClassSessions, "sessions");
    for (const AssessmentItem& assessment : upcoming)
        focus.assessments.push_back(assessment.data);
    // An alias into the shared status: the snapshot keeps it for its gaps.
    focus.coverage = std::shared_ptr<const Json>(inputs.syncDetails, &coverage);
    // A sync status in trouble vouches for nothing: Canvas items must not
    // read as freshly checked while the sync is failing.
    if (!isUnusableSyncState(inputs.syncStateCode))
        focus.lastSync = inputs.lastSuccess;
    focus.canvasHost = inputs.canvasHost;
    return buildFirstValueSnapshot(focus, now, calendar);
}

} // namespace

TodayStoreInputs todayStoreInputs(const WhistleStore& store)
{
    TodayStoreInputs inputs;
    inputs.tasks = store.tasks();
    inputs.courses = store.courses();
    inputs.assessments = store.assessments();
    inputs.isCourseHidden = [&store](std::optional<std::int64_t> id) { return store.isCourseHidden(id); };
    inputs.hasConfirmedSchedule = fw::hasConfirmedSchedule(store.personalSchedule());
    inputs.visibleMeetings = store.sharedVisibleMeetings();
    inputs.confirmedClassSessions = store.confirmedClassSessions();
    const SyncPresentation& sync = *store.syncPresentation();
    inputs.syncDetails = sync.sharedDetails();
    inputs.lastSuccess = sync.lastSuccess();
    inputs.syncStateCode = sync.syncStateCode();
    inputs.syncHeadline = sync.currentSyncHeadline();
    inputs.syncAttentionLevel = sync.syncAttentionLevel();
    inputs.configuredLanguage = stringValue(store.config(), "language");
    inputs.canvasHost = configuredCanvasHost(store.config());
    inputs.clock = &store.clock();
    return inputs;
}

QList<TaskItem> visibleOpenTasks(const QList<TaskItem>& tasks,
                                 const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden)
{
    QList<TaskItem> open;
    for (const TaskItem& task : tasks) {
        const auto course = optionalInteger(task.data, "canvas_course_id");
        if (course && isCourseHidden && isCourseHidden(course))
            continue;
        if (task.isResolved() || stringValue(task.data, "applicability") == QStringLiteral("not_applicable"))
            continue;
        open.push_back(task);
    }
    return open;
}

bool isUpcomingAssessment(const AssessmentItem& assessment,
                          const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden,
                          const QDateTime& now)
{
    const Json& data = assessment.data;
    if (stringValue(data, "status") == QStringLiteral("cancelled"))
        return false;
    const auto course = optionalInteger(data, "course_id");
    if (course && isCourseHidden && isCourseHidden(course))
        return false;
    if (stringValue(data, "applicability") == QStringLiteral("not_applicable"))
        return false;
    for (const char* key : {"end_at", "start_at", "due_at"}) {
        if (const auto date = parseDate(stringValue(data, key)))
            return *date >= now;
    }
    return true;
}

FusionTodayProjection::FusionTodayProjection(TodayStoreInputs inputs, const QDateTime& now)
    : m_inputs(std::move(inputs)), m_now(now), m_calendar(AcademicCalendar::forClock(*m_inputs.clock))
{
    m_tasks = visibleOpenTasks(m_inputs.tasks, m_inputs.isCourseHidden);
    if (m_inputs.hasConfirmedSchedule) {
        for (const ClassOccurrence& occurrence :
             classOccurrences(*m_inputs.visibleMeetings, m_inputs.confirmedClassSessions, now, m_calendar)) {
            if (stringValue(objectValue(occurrence.record, "class_session"), "status") != QStringLiteral("cancelled"))
                m_classes.push_back(occurrence);
        }
    }
    for (const AssessmentItem& assessment : m_inputs.assessments) {
        if (isUpcomingAssessment(assessment, m_inputs.isCourseHidden, now))
            m_assessments.push_back(assessment);
    }
    m_coverage = &taskSourceCoverage(*m_inputs.syncDetails);
    m_focus = focusSnapshot(m_inputs, m_tasks, m_assessments, *m_coverage, now, m_calendar);
    m_dueTasks = sortedDueTasks();
}

FirstValueSnapshot todayFocus(const TodayStoreInputs& inputs, const QDateTime& now)
{
    QList<AssessmentItem> upcoming;
    for (const AssessmentItem& assessment : inputs.assessments) {
        if (isUpcomingAssessment(assessment, inputs.isCourseHidden, now))
            upcoming.push_back(assessment);
    }
    return focusSnapshot(inputs, visibleOpenTasks(inputs.tasks, inputs.isCourseHidden), upcoming,
                         taskSourceCoverage(*inputs.syncDetails), now, AcademicCalendar::forClock(*inputs.clock));
}

bool FusionTodayProjection::hasConfirmedSchedule() const
{
    return m_inputs.hasConfirmedSchedule;
}

std::optional<QDateTime> FusionTodayProjection::dueDate(const TaskItem& task) const
{
    if (const auto due = exactDueMoment(task))
        return due;
    return parseDayKey(stringValue(task.data, "due_date_local"), m_calendar);
}

bool FusionTodayProjection::needsConfirmation(const TaskItem& task) const
{
    const Json& data = task.data;
    if (strictBoolValue(data, "due_date_conflict") || strictBoolValue(data, "needs_user_confirmation"))
        return true;
    if (stringValue(data, "applicability") == QStringLiteral("unknown")
        || stringValue(data, "completion_state") == QStringLiteral("completion_conflict"))
        return true;
    const QString confidence = stringValue(data, "confidence").toLower();
    if (confidence == QStringLiteral("low") || confidence == QStringLiteral("medium"))
        return true;
    return stringValue(data, "canvas_assignment_obligation") == QStringLiteral("unknown");
}

bool FusionTodayProjection::isUncertainTask(const TaskItem& task) const
{
    if (needsConfirmation(task) || !dueDate(task))
        return true;
    if (task.hasTrustedDueDate())
        return stringValue(task.data, "external_task_status") == QStringLiteral("closed");
    return true;
}

bool FusionTodayProjection::isDeadlineTask(const TaskItem& task) const
{
    const QString external = stringValue(task.data, "external_task_status");
    return !needsConfirmation(task) && task.hasTrustedDueDate() && dueDate(task)
        && stringValue(task.data, "deadline_type") != QStringLiteral("recommended")
        && external != QStringLiteral("not_open") && external != QStringLiteral("closed");
}

bool FusionTodayProjection::isRecommendedTask(const TaskItem& task) const
{
    return !needsConfirmation(task) && task.hasTrustedDueDate() && dueDate(task)
        && stringValue(task.data, "deadline_type") == QStringLiteral("recommended");
}

bool FusionTodayProjection::isDueWithinTwoHours(const TaskItem& task) const
{
    const auto due = exactDueMoment(task);
    return due && secondsBetween(m_now, *due) <= 7200;
}

bool FusionTodayProjection::isDueBefore(const TaskItem& a, const TaskItem& b) const
{
    const QDateTime dueA = dueDate(a).value_or(distantFutureDate());
    const QDateTime dueB = dueDate(b).value_or(distantFutureDate());
    if (dueA != dueB)
        return dueA < dueB;
    return QString::compare(a.id(), b.id()) < 0;
}

QList<TaskItem> FusionTodayProjection::sortedDueTasks() const
{
    // The order of isDueBefore, with each task's due date and id worked out
    // once instead of in every comparison.
    struct Keyed {
        QDateTime due;
        QString id;
        const TaskItem* task;
    };
    std::vector<Keyed> keyed;
    for (const TaskItem& task : m_tasks) {
        if (isDeadlineTask(task))
            keyed.push_back({dueDate(task).value_or(distantFutureDate()), task.id(), &task});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.due != b.due)
            return a.due < b.due;
        return QString::compare(a.id, b.id) < 0;
    });
    QList<TaskItem> due;
    due.reserve(static_cast<qsizetype>(keyed.size()));
    for (const Keyed& entry : keyed)
        due.append(*entry.task);
    return due;
}

std::optional<TaskItem> FusionTodayProjection::nextDueTask() const
{
    if (m_dueTasks.isEmpty())
        return std::nullopt;
    return m_dueTasks.first();
}

QList<AssessmentItem> FusionTodayProjection::uncertainAssessments() const
{
    QList<AssessmentItem> uncertain;
    for (const AssessmentItem& assessment : m_assessments) {
        const Json& data = assessment.data;
        const bool undated = !parseDate(stringValue(data, "start_at")) && !parseDate(stringValue(data, "due_at"));
        if (strictBoolValue(data, "needs_user_confirmation") || strictBoolValue(data, "exam_scope_conflict")
            || stringValue(data, "applicability") != QStringLiteral("applicable") || undated)
            uncertain.push_back(assessment);
    }
    return uncertain;
}

QString FusionTodayProjection::courseTitleForCode(const QString& code) const
{
    for (const CourseItem& course : m_inputs.courses) {
        if (stringValue(course.data, "course_code") == code)
            return courseTitle(course.data);
    }
    return QString();
}

QString FusionTodayProjection::formatDate(const QDateTime& date, const QString& pattern) const
{
    return fw::formatDate(date, pattern, m_inputs.configuredLanguage, UILanguagePreference::shared(), *m_inputs.clock);
}

QString FusionTodayProjection::dayLabel(const QDateTime& date) const
{
    if (m_calendar.isSameDay(date, m_now))
        return bilingualText(QStringLiteral("今天"), QStringLiteral("Today"));
    const auto tomorrow = m_calendar.addingDays(m_now, 1);
    if (tomorrow && m_calendar.isSameDay(date, *tomorrow))
        return bilingualText(QStringLiteral("明天"), QStringLiteral("Tomorrow"));
    return formatDate(date, QStringLiteral("M月d日"));
}

QString FusionTodayProjection::dueTimeText(const TaskItem& task) const
{
    if (const auto due = exactDueMoment(task))
        return formatDate(*due, QStringLiteral("HH:mm"));
    return bilingualText(QStringLiteral("未注明时间"), QStringLiteral("Time unspecified"));
}

QString FusionTodayProjection::countdownText(const QDateTime& date) const
{
    // Whole minutes, truncated toward zero: 30 seconds past still reads 0.
    const qint64 minutes = m_now.msecsTo(date) / 60000;
    if (minutes < 0)
        return bilingualText(QStringLiteral("截止已过 · 完成状态待核验"),
                             QStringLiteral("Deadline passed · completion unverified"));
    if (minutes <= 59)
        return bilingualText(QStringLiteral("%1 分钟后").arg(minutes), QStringLiteral("In %1 min").arg(minutes));
    if (minutes <= 1439)
        return bilingualText(QStringLiteral("%1 小时 %2 分钟后").arg(minutes / 60).arg(minutes % 60),
                             QStringLiteral("In %1 h %2 min").arg(minutes / 60).arg(minutes % 60));
    const qint64 days = minutes / 1440;
    return bilingualText(QStringLiteral("距离截止还有 %1 天").arg(days),
                         QStringLiteral("%1 days until the deadline").arg(days));
}

} // namespace fw
