#include "completion_controls_model.h"

#include "core/bilingual_text.h"
#include "service_response_text.h"

namespace fw {
namespace {

CompletionButton button(const QString& label, CompletionAction action, Tone tone = Tone::Primary)
{
    return CompletionButton{label, action, QString(), QString(), tone};
}

} // namespace

QString completionActionName(CompletionAction action)
{
    switch (action) {
    case CompletionAction::Complete:
        return QStringLiteral("complete");
    case CompletionAction::Ignore:
        return QStringLiteral("ignore");
    case CompletionAction::KeepCompleted:
        return QStringLiteral("keep_completed");
    case CompletionAction::Reopen:
        return QStringLiteral("reopen");
    }
    return {};
}

CompletionControlsModel completionControlsModel(const TaskItem& task, const QList<TaskItem>& storeTasks,
                                                const QSet<QString>& saving,
                                                const std::optional<QString>& completionError)
{
    CompletionControlsModel model;
    const QString identity = stringValue(task.data, "completion_identity");
    if (identity.isEmpty())
        return model;
    const bool listed = std::any_of(storeTasks.cbegin(), storeTasks.cend(), [&identity](const TaskItem& entry) {
        return stringValue(entry.data, "completion_identity") == identity;
    });
    if (!listed)
        return model;
    const QString state = stringValue(task.data, "completion_state");
    // Trusted states come from the sources and cannot be changed locally.
    if (state == u"verified_completed" || state == u"verified_submitted" || state == u"not_applicable")
        return model;

    model.visible = true;
    model.enabled = !saving.contains(identity);
    if (state == u"ignored") {
        model.stateText = bilingualText(u"已忽略 · 不代表已完成", u"Ignored · not marked complete");
        model.buttons.append(button(bilingualText(u"恢复显示", u"Restore"), CompletionAction::Reopen));
    } else if (state == u"user_completed") {
        model.stateText = bilingualText(u"已完成 · 手动标记", u"Complete · marked locally");
        model.stateSymbol = QStringLiteral("checkmark.circle.fill");
        model.stateTone = Tone::Green;
        model.buttons.append(button(bilingualText(u"恢复待完成", u"Reopen task"), CompletionAction::Reopen, Tone::Accent));
    } else if (state == u"completion_conflict") {
        model.buttons.append(button(bilingualText(u"保持完成", u"Keep complete"), CompletionAction::KeepCompleted));
        model.buttons.append(button(bilingualText(u"重新打开", u"Reopen"), CompletionAction::Reopen));
    } else if (!task.isResolved()) {
        if (lenientBoolValue(task.data, "manual_completion_allowed")) {
            CompletionButton complete = button(bilingualText(u"标记完成", u"Mark complete"), CompletionAction::Complete);
            complete.symbol = QStringLiteral("checkmark");
            model.buttons.append(complete);
        }
        CompletionButton ignore = button(bilingualText(u"忽略", u"Ignore"), CompletionAction::Ignore);
        ignore.tooltip = bilingualText(u"不再提醒；不会标记为已提交，可在设置中恢复。",
                              u"Stop reminders; this does not mark the task submitted. Restore it in Settings.");
        model.buttons.append(ignore);
    }
    if (completionError)
        model.errorLine = serviceResponseText(*completionError);
    return model;
}

std::optional<CompletionSnackbarTexts> completionSnackbarTexts(const std::optional<TaskItem>& toast)
{
    if (!toast)
        return std::nullopt;
    return CompletionSnackbarTexts{
        bilingualText(u"已标记完成", u"Marked complete"),
        stringValue(toast->data, "title"),
        bilingualText(u"撤销", u"Undo"),
        bilingualText(u"已标记完成，可撤销", u"Marked complete; can be undone"),
    };
}

} // namespace fw
