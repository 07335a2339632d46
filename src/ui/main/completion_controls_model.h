#pragma once

// Which completion choices a task offers, and their texts. The actions
// themselves ("complete", "ignore", "keep_completed", "reopen") are the
// store's; this decides only what the controls and the undo bar show for a
// task's state, so the views bind to display-ready values.

#include "core/task_item.h"
#include "wording_tone.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace fw {

enum class CompletionAction {
    Complete,
    Ignore,
    KeepCompleted,
    Reopen,
};

// The action's name as the store and the engine know it.
QString completionActionName(CompletionAction action);

struct CompletionButton {
    QString text;
    CompletionAction action = CompletionAction::Complete;
    QString symbol;  // empty for a text-only button
    QString tooltip; // empty when none
    Tone tone = Tone::Primary;

    bool operator==(const CompletionButton&) const = default;
};

struct CompletionControlsModel {
    // False: the controls show nothing at all, not even the error line.
    bool visible = false;
    // The whole row is disabled while the task's action is being saved.
    bool enabled = true;
    // The state text or label ahead of the buttons, when the state has one.
    std::optional<QString> stateText;
    QString stateSymbol;
    Tone stateTone = Tone::Primary;
    QList<CompletionButton> buttons;
    // The store's last completion error, in orange under the row.
    std::optional<QString> errorLine;

    bool operator==(const CompletionControlsModel&) const = default;
};

// storeTasks: the store's current task list (the controls act only on a task
// the store lists); saving: the completion identities being saved.
CompletionControlsModel completionControlsModel(const TaskItem& task, const QList<TaskItem>& storeTasks,
                                                const QSet<QString>& saving,
                                                const std::optional<QString>& completionError);

struct CompletionSnackbarTexts {
    QString label;
    QString taskTitle;
    QString undoButton;
    QString accessibilityLabel;

    bool operator==(const CompletionSnackbarTexts&) const = default;
};

// The undo bar's texts while the store holds a completion toast; none otherwise.
std::optional<CompletionSnackbarTexts> completionSnackbarTexts(const std::optional<TaskItem>& toast);

} // namespace fw
