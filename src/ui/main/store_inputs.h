#pragma once

// The store's published values handed to the wording and selection rules,
// so the view models bind one call per text. Main thread only, like the
// store's published state.

#include "completion_controls_model.h"
#include "core/store/whistle_store.h"
#include "day_navigation.h"
#include "header_wording.h"
#include "selectors.h"
#include "task_wording.h"

#include <QList>
#include <optional>

namespace fw {

SyncStatusState syncStatusState(const WhistleStore& store);
// The store's sentence for the sync status label.
QString syncStatusText(const WhistleStore& store);

// The store's hidden-course test.
CourseHiddenTest courseHiddenTest(const WhistleStore& store);

QList<TaskItem> visibleTasks(const QList<TaskItem>& tasks, const WhistleStore& store);
std::optional<TaskItem> taskForActivity(const ActivityItem& item, const WhistleStore& store);
// Today's confirmed class sessions with an open requirement, at the store
// clock's present moment.
QList<SessionSelection> todaySessionsWithOpenRequirements(const WhistleStore& store);

// The completion controls of a task against the store's task list, saving
// set and last completion error; the undo bar of the store's toast.
CompletionControlsModel completionControlsModel(const TaskItem& task, const WhistleStore& store);
std::optional<CompletionSnackbarTexts> completionSnackbarTexts(const WhistleStore& store);

// What the Today-open usage flag reads of the store. The Today model's own
// resolved test belongs to the Today screen and is passed in.
TodayOpenFacts todayOpenFacts(const TaskItem& task, const WhistleStore& store, bool resolvedByTodayModel);

// The selected day as the academic day view shows it.
QList<QDateTime> weekDays(const WhistleStore& store);
bool isPastDay(const WhistleStore& store);
QList<TaskItem> dayTasks(const WhistleStore& store);
QList<AssessmentItem> dayAssessments(const WhistleStore& store);

} // namespace fw
