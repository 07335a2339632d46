#pragma once

// The Today page host's choices: which Today presentation the student sees,
// and, for the academic presentation, the sections of the day's focus list
// with their counts and texts. Inputs are the store's published values, so
// the rules can be checked without a store.

#include "core/academic_calendar.h"
#include "core/task_item.h"
#include "empty_state.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fw {

class WhistleStore;

enum class TodayPresentation {
    // The student build's Today screen, for the current day only.
    StudentToday,
    // Date bar, history notice and the focus list of today.
    AcademicToday,
    // Date bar, history notice and the academic day view of another day.
    AcademicDay,
};

TodayPresentation todayPresentation(bool studentBuild, const QDateTime& selectedDate,
                                    const Clock& clock = Clock::current());

// The known history warning in the interface language; any other warning
// verbatim.
QString historyNoticeText(const QString& warning);

// Whether a task card is the focus snapshot's primary action.
bool isFocusedTask(const Json& task, const std::optional<QString>& primaryActionKey);

struct TodaySectionTexts {
    QString tasksDueTitle;
    QString tasksDueEmpty;
    QString classRequirementLine;
    QString classRequirementButton;
    QString startEarlyTitle;
    QString comingUpTitle;
    QString comingUpEmpty;
    QString assessmentsTitle;
    EmptyStateTexts assessmentsEmpty;

    bool operator==(const TodaySectionTexts&) const = default;
};
TodaySectionTexts todaySectionTexts();

// The "tasks due today" section: the day's tasks plus today's class sessions
// with open requirements; the empty line shows only when both are empty.
struct TasksDueSection {
    int count = 0;
    bool showsEmptyLine = false;
};
TasksDueSection tasksDueSection(int dueTaskCount, int openSessionCount);

// The tasks completed on the calendar day of now, in the store's order.
QList<TaskItem> completedTodayTasks(const QList<TaskItem>& tasks, const QDateTime& now, const AcademicCalendar& calendar);
// "今天已完成 · 2" / "Completed today · 2".
QString completedTodayLabel(int count);

// The Today page shows at most three upcoming assessments.
inline constexpr int kTodayAssessmentLimit = 3;
QList<AssessmentItem> todayAssessments(const QList<AssessmentItem>& upcomingAssessments);

// The Today page reports one open to the local usage record when it comes on
// screen, and again whenever this key changes while it is shown: a new
// document generation, a new last successful sync, a change of the focus
// snapshot's completeness or a new primary action.
QString todayPageChangeKey(const QString& generation, const std::optional<QDateTime>& lastSuccess, bool complete,
                           const std::optional<QString>& primaryKey);

// What a Today page open needs to count: an active application showing the
// Today page for today, over loaded documents without a data error, with a
// usage store.
struct TodayPageOpenState {
    bool applicationActive = false;
    bool todayPageSelected = false;
    QDateTime selectedDate;
    QString generation;
    bool hasDataError = false;
    bool hasUsageStore = false;
};
bool recordsTodayPageOpen(const TodayPageOpenState& state, const Clock& clock = Clock::current());

// Records a Today page open with the page's verdict on whether it shows
// reliable information, and the sources' current coverage, when the store's
// state allows it; otherwise does nothing.
void recordTodayPageOpen(WhistleStore& store, bool reliable, bool applicationActive);

} // namespace fw
