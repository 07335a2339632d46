// A completion state applied in the application before the engine reflects
// it: at a reopen found in the completion records during a load, and again
// after every load for the states the completion actions still wait on.
#include "whistle_store.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/task_ordering.h"
#include "plan_lists.h"
#include "temporal_index.h"

namespace fw {
namespace {

const QString kUserCompleted = QStringLiteral("user_completed");
const QString kPendingState = QStringLiteral("pending");

// The conversion to UTC comes first because the appended "Z" claims it: 08:30:15 at UTC+8 becomes
// "T00:30:15Z". Fractions of a second are dropped.
QString isoUtcSeconds(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

} // namespace

// A task with another identity comes back unchanged, so the function can be mapped over a whole
// list. Any state but "user_completed" blanks the method and the time, so a reopened task keeps no
// trace of its earlier mark.
Json overlayCompletionState(const Json& task, const QString& identity, const QString& state, const QDateTime& now)
{
    if (stringValue(task, "completion_identity") != identity)
        return task;
    Json overlaid = task;
    overlaid["completion_state"] = state.toStdString();
    const bool completed = state == kUserCompleted;
    overlaid["completion_method"] = completed ? std::string("手动标记") : std::string();
    overlaid["completion_completed_at"] = completed ? isoUtcSeconds(now).toStdString() : std::string();
    return overlaid;
}

// Works in a fixed order: the task list is overlaid first, positions are noted while the plan
// lists still hold the task, then the lists are rebuilt, and the selection and temporal index
// follow from the new tasks.
void WhistleStore::applyLocalCompletionState(const QString& identity, const QString& state)
{
    // One instant serves the completion time and the due tests below, so they cannot fall on
    // different days.
    const QDateTime now = clock().now();
    TaskList tasks;
    for (const TaskItem& task : m_state.tasks)
        tasks.append(TaskItem{overlayCompletionState(task.data, identity, state, now)});
    // Must precede the steps below: the reopened task, the new selection and the temporal index
    // are all read from m_state.tasks and need the new state.
    setTasks(tasks);

    const std::pair<QString, const TaskList*> lists[] = {
        {QStringLiteral("today"), &m_state.main},
        {QStringLiteral("suggested"), &m_state.side},
        {QStringLiteral("upcoming"), &m_state.upcoming},
    };
    // Has to run before the removal below, or no position would be left to note. If the task is
    // already gone from the lists, an earlier placement stays as it was.
    if (state == kUserCompleted) {
        for (const auto& [name, list] : lists) {
            for (int index = 0; index < list->size(); ++index) {
                if (list->at(index).completionIdentity() == identity) {
                    // The break leaves only the inner loop, so a task standing in several lists
                    // keeps the position from the last of them.
                    m_completionPlacements[identity] = {name, index};
                    break;
                }
            }
        }
    }

    // Applied for every state, a reopen included, so that inserting the task again cannot leave it
    // listed twice.
    auto without = [&identity](const TaskList& list) {
        TaskList kept;
        for (const TaskItem& entry : list) {
            if (entry.completionIdentity() != identity)
                kept.append(entry);
        }
        return kept;
    };
    TaskList main = without(m_state.main);
    TaskList side = without(m_state.side);
    TaskList upcoming = without(m_state.upcoming);

    if (state == kPendingState) {
        const TaskItem* reopened = nullptr;
        for (const TaskItem& task : m_state.tasks) {
            if (task.completionIdentity() == identity) {
                reopened = &task;
                break;
            }
        }
        // The task must still be in the full list, and a hidden course keeps it out of the plan
        // even when reopened.
        if (reopened && !isCourseHidden(intValue(reopened->data, "canvas_course_id"))) {
            const auto placement = m_completionPlacements.find(identity);
            const bool placed = placement != m_completionPlacements.end();
            auto insertAt = [](TaskList& list, const TaskItem& task, std::optional<int> index) {
                // The list may have shrunk since the position was noted: index 4 in a list of 2
                // inserts at 2. Without an index the task goes to the end.
                const int at = index ? std::min(*index, static_cast<int>(list.size())) : static_cast<int>(list.size());
                list.insert(at, task);
            };
            const std::optional<int> index = placed ? std::optional<int>(placement->second.second) : std::nullopt;
            // The due day outranks the remembered list, but the remembered index is used even if
            // it came from another list.
            if (isDueToday(*reopened, now, *this)) {
                insertAt(main, *reopened, index);
            } else if (reopened->hasTrustedDueDate()) {
                if (placed && placement->second.first == QStringLiteral("suggested")) {
                    insertAt(side, *reopened, index);
                } else if (placed) {
                    // Also takes a task remembered in "today" that is no longer due today.
                    insertAt(upcoming, *reopened, index);
                } else if (stringValue(reopened->data, "announcement_urgency") == QStringLiteral("as_soon_as_possible")) {
                    side.append(*reopened);
                } else {
                    // Stays empty for an unverified calendar event or an unreadable date, which
                    // sends the task to upcoming.
                    std::optional<QDateTime> due;
                    if (!reopened->isUnverifiedCalendarEvent())
                        due = parseDate(stringValue(reopened->data, "due_at_utc"));
                    if (due && isWithinNextWeek(*due, now, AcademicCalendar::forClock(clock())))
                        side.append(*reopened);
                    else
                        upcoming.append(*reopened);
                }
            } else {
                insertAt(upcoming, *reopened, index);
            }
        }
    }
    setMain(main);
    setSide(side);
    setUpcoming(upcoming);

    if (m_state.selectedTask && m_state.selectedTask->completionIdentity() == identity) {
        // The selection holds its own copy, so it is replaced by the overlaid task. If no task has
        // the identity any more, the selection is cleared.
        OptionalTask replacement;
        for (const TaskItem& task : m_state.tasks) {
            if (task.completionIdentity() == identity) {
                replacement = task;
                break;
            }
        }
        setSelectedTask(replacement);
    }

    setTemporalIndex(buildTemporalIndex(m_state.historyRows, m_state.tasks));
}

} // namespace fw
