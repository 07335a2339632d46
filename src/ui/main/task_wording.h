#pragma once

// Wording of a task: its status text and badge, the note under a suggested
// task, where it comes from and its Canvas link, and the texts of the task
// card built from them. Other views (the Today screen, course rows, the day
// view, the task detail) reuse these functions.

#include "core/json_document.h"
#include "core/task_item.h"
#include "platform/clock.h"
#include "wording_tone.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fw {

QString taskStatusText(const TaskItem& task);
// The badge text and its colour (secondary, green, orange or red); the due
// time is judged against the clock's present moment.
ToneText taskStatusBadge(const TaskItem& task, const Clock& clock = Clock::current());
QString suggestedTaskNote(const TaskItem& task, const Clock& clock = Clock::current());
QString taskSourceLabel(const TaskItem& task);
// "canvas_url" of a task or course document, when it parses and its scheme
// is exactly "https" or "http".
std::optional<QUrl> canvasURL(const Json& document);

// The list section a card is shown in decides whether it is a suggestion:
// the card's context when set, else the task's "today_section".
bool isSuggestedCard(const TaskItem& task, const QString& context);

struct TaskCardTexts {
    QString courseCode;   // the first six characters
    ToneText badge;
    std::optional<QString> focusNote;
    QString title;
    QString deadline; // the task time wording, in the badge's colour
    Tone deadlineTone = Tone::Secondary;
    std::optional<QString> applicabilityBadge; // orange
    std::optional<QString> suggestionHeading;  // "Start early", with the note below it
    std::optional<QString> suggestionNote;
    std::optional<QString> priorityReason;
    std::optional<QString> requirementChanged;   // orange
    std::optional<QString> conflictNote;         // orange
    std::optional<QString> externalVerification; // secondary, with a symbol
    // The collapsed "State and sources" group, when shown.
    std::optional<QString> stateSourcesTitle;
    QStringList stateSourcesLines;
    std::optional<QString> localOnlyNote; // secondary, last line of the group
    QString sourceLabel;
    QString detailsButton;
    std::optional<QString> viewTaskButton; // only with a Canvas link
    std::optional<QUrl> viewTaskURL;

    bool operator==(const TaskCardTexts&) const = default;
};

TaskCardTexts taskCardTexts(const TaskItem& task, const QString& context, bool focused,
                            const Clock& clock = Clock::current());

// Whether a card in this list section reports Today page opens at all.
bool reportsTodayOpen(const QString& context);

// When a card on screen reports a Today page open: on appearing, and again
// whenever the last successful sync changes to a different value while the
// card is visible (the same value arriving twice reports once).
class TodayOpenReporter {
public:
    // The card appears: report, and remember the sync moment it saw.
    bool appear(const std::optional<QDateTime>& lastSuccess);
    void disappear();
    // A new last-success value was published: whether to report again.
    bool lastSuccessChanged(const std::optional<QDateTime>& lastSuccess);

private:
    bool m_visible = false;
    std::optional<QDateTime> m_lastSuccess;
};

// What the Today-open usage flag needs beyond the task itself.
struct TodayOpenFacts {
    QString syncStateCode;
    std::optional<QDateTime> lastSuccess;
    // The store hides the task's integer "canvas_course_id".
    bool courseHidden = false;
    // The Today model's own resolved test (which also counts a completion
    // conflict and a submitted Canvas submission whatever the state says).
    bool resolvedByTodayModel = false;
};

// True only for a trusted, freshly synced, open Canvas assignment that the
// student can act on: the usage record counts such a Today page open as
// showing real value.
bool todayOpenUsageFlag(const TaskItem& task, const TodayOpenFacts& facts, const Clock& clock = Clock::current());

} // namespace fw
