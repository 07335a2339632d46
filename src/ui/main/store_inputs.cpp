/*
 * Adapts the store to the rules that work on plain values: each function reads what a rule needs
 * and passes it to an overload of the same name or into a small struct. The rules thus stay
 * independent of the store. Nothing is cached, so a result reflects the store at the time of the
 * call and must be asked for again after a change.
 */
#include "store_inputs.h"

namespace fw {

SyncStatusState syncStatusState(const WhistleStore& store)
{
    return {store.busy(), store.fullSyncRunning(), store.syncError(), store.justSynced(), store.lastSync()};
}

QString syncStatusText(const WhistleStore& store)
{
    // Calls the overload that takes the state and a clock, not itself.
    return syncStatusText(syncStatusState(store), store.clock());
}

CourseHiddenTest courseHiddenTest(const WhistleStore& store)
{
    // The test holds a reference to the store and asks it at each call, so it must not outlive the
    // store.
    return [&store](std::int64_t course) { return store.isCourseHidden(course); };
}

QList<TaskItem> visibleTasks(const QList<TaskItem>& tasks, const WhistleStore& store)
{
    return visibleTasks(tasks, courseHiddenTest(store));
}

std::optional<TaskItem> taskForActivity(const ActivityItem& item, const WhistleStore& store)
{
    return taskForActivity(item, store.tasks());
}

CompletionControlsModel completionControlsModel(const TaskItem& task, const WhistleStore& store)
{
    // The message belongs to the task acted on; other tasks' controls stay quiet.
    const bool actedOn = !store.completionErrorIdentity().isEmpty()
        && store.completionErrorIdentity() == stringValue(task.data, "completion_identity");
    return completionControlsModel(task, store.tasks(), store.completionSaving(),
                                   actedOn ? store.completionError() : std::nullopt);
}

std::optional<CompletionSnackbarTexts> completionSnackbarTexts(const WhistleStore& store)
{
    return completionSnackbarTexts(store.completionToast());
}

TodayOpenFacts todayOpenFacts(const TaskItem& task, const WhistleStore& store, bool resolvedByTodayModel)
{
    const SyncPresentation* sync = store.syncPresentation();
    // The presentation may be null. The facts then carry an empty state code and no last success,
    // while the hidden-course and resolved flags are still filled in.
    return {sync ? sync->syncStateCode() : QString(), sync ? sync->lastSuccess() : std::nullopt,
            store.isCourseHidden(intValue(task.data, "canvas_course_id")), resolvedByTodayModel};
}

QList<SessionSelection> todaySessionsWithOpenRequirements(const WhistleStore& store)
{
    return todaySessionsWithOpenRequirements(store.confirmedClassSessions(), store.tasks(), store.clock().now(),
                                             AcademicCalendar::forClock(store.clock()));
}

QList<QDateTime> weekDays(const WhistleStore& store)
{
    return weekDays(store.selectedDate(), AcademicCalendar::forClock(store.clock()));
}

bool isPastDay(const WhistleStore& store)
{
    return isPastDay(store.selectedDate(), store.clock());
}

QList<TaskItem> dayTasks(const WhistleStore& store)
{
    return dayTasks(store.temporalIndex(), store.selectedDate(), courseHiddenTest(store),
                    AcademicCalendar::forClock(store.clock()));
}

QList<AssessmentItem> dayAssessments(const WhistleStore& store)
{
    return dayAssessments(store.assessments(), store.selectedDate(), AcademicCalendar::forClock(store.clock()));
}

} // namespace fw
