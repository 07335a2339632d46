#pragma once

// The one value every card of the student Today page reads, built from the
// store's published state at one moment: which tasks, classes and
// assessments the page may show at all, the coverage document that applies,
// the first-value summary, and the lists, tests and wordings the cards
// share. It claims nothing its sources do not prove: a task without a
// trusted deadline never enters the deadline list, an undated assessment
// stays listed, and a passed deadline is worded with its completion
// unverified.

#include "core/course_title.h"
#include "core/academic_calendar.h"
#include "core/store/schedule_values.h"
#include "core/task_item.h"
#include "first_value_snapshot.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

class WhistleStore;

// The store's published values the projection reads, so it can be built
// and checked without a store.
struct TodayStoreInputs {
    QList<TaskItem> tasks;
    QList<CourseItem> courses;
    QList<AssessmentItem> assessments;
    std::function<bool(std::optional<std::int64_t>)> isCourseHidden;
    // Whether a confirmed timetable exists, and its meetings of courses not
    // hidden, shared with the store: a timetable can hold many thousand
    // meetings, and the inputs are gathered on every change of the store.
    bool hasConfirmedSchedule = false;
    std::shared_ptr<const JsonList> visibleMeetings = std::make_shared<const JsonList>();
    Json confirmedClassSessions = Json::object();
    // The sync status, shared with the store and read in place: it can be
    // megabytes, and the inputs are gathered on every change of the store.
    std::shared_ptr<const Json> syncDetails = std::make_shared<const Json>(Json::object());
    std::optional<QDateTime> lastSuccess;
    QString syncStateCode;
    QString syncHeadline;
    int syncAttentionLevel = 0;
    QString configuredLanguage;
    QString canvasHost;
    const Clock* clock = &Clock::current();
};

TodayStoreInputs todayStoreInputs(const WhistleStore& store);

class FusionTodayProjection {
public:
    FusionTodayProjection(TodayStoreInputs inputs, const QDateTime& now);
    FusionTodayProjection(const FusionTodayProjection&) = delete;
    FusionTodayProjection& operator=(const FusionTodayProjection&) = delete;

    const QDateTime& now() const { return m_now; }
    const TodayStoreInputs& inputs() const { return m_inputs; }
    const AcademicCalendar& calendar() const { return m_calendar; }
    const QList<TaskItem>& tasks() const { return m_tasks; }
    const QList<ClassOccurrence>& classes() const { return m_classes; }
    const QList<AssessmentItem>& assessments() const { return m_assessments; }
    const Json& coverage() const { return *m_coverage; }
    const FirstValueSnapshot& focus() const { return m_focus; }
    bool hasConfirmedSchedule() const;

    // The deadline tasks, earliest due first (isDueBefore).
    const QList<TaskItem>& dueTasks() const { return m_dueTasks; }
    std::optional<TaskItem> nextDueTask() const;
    QList<AssessmentItem> uncertainAssessments() const;

    std::optional<QDateTime> dueDate(const TaskItem& task) const;
    bool needsConfirmation(const TaskItem& task) const;
    bool isUncertainTask(const TaskItem& task) const;
    bool isDeadlineTask(const TaskItem& task) const;
    bool isRecommendedTask(const TaskItem& task) const;
    bool isDueWithinTwoHours(const TaskItem& task) const;
    bool isDueBefore(const TaskItem& a, const TaskItem& b) const;

    QString courseTitleForCode(const QString& code) const;
    QString dayLabel(const QDateTime& date) const;
    QString dueTimeText(const TaskItem& task) const;
    QString countdownText(const QDateTime& date) const;
    // The store's date wording, in its zone and the interface language.
    QString formatDate(const QDateTime& date, const QString& pattern) const;

private:
    QList<TaskItem> sortedDueTasks() const;

    TodayStoreInputs m_inputs;
    QDateTime m_now;
    AcademicCalendar m_calendar;
    QList<TaskItem> m_tasks;
    QList<ClassOccurrence> m_classes;
    QList<AssessmentItem> m_assessments;
    // The coverage inside m_inputs' sync status, read in place; hence the
    // projection is never copied.
    const Json* m_coverage = nullptr;
    FirstValueSnapshot m_focus;
    QList<TaskItem> m_dueTasks;
};

// The first-value summary a projection of these inputs at this moment
// holds (its focus), without the rest of the projection.
FirstValueSnapshot todayFocus(const TodayStoreInputs& inputs, const QDateTime& now);

// The task filter of the projection: course not hidden, not resolved,
// applicable.
QList<TaskItem> visibleOpenTasks(const QList<TaskItem>& tasks,
                                 const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden);
// Not cancelled, course not hidden, applicable, and its end (else start,
// else due moment) not before now; undated ones stay.
bool isUpcomingAssessment(const AssessmentItem& assessment,
                          const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden,
                          const QDateTime& now);

} // namespace fw
