// Completing, ignoring and reopening a task. The engine keeps the
// authoritative records, so each action runs it once with a small request;
// meanwhile the store shows the result at once, blocks a second action on
// the same task until the first is saved, offers an undo for eight seconds
// after a completion and queues an undo that arrives while it is saved.
#include "whistle_store.h"

#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/serial_queue.h"

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr auto kToastDuration = 8s;

const QString kComplete = QStringLiteral("complete");
const QString kIgnore = QStringLiteral("ignore");
const QString kReopen = QStringLiteral("reopen");
const QString kReadOnlyMessage = QStringLiteral("只读浏览不修改完成状态。");
const QString kNotSavedMessage = QStringLiteral("未保存：任务可能已更新，请刷新后重试。");

// The state shown before the engine confirms; an action the store does not
// know is shown as a completion and passed on unchanged.
QString localState(const QString& action)
{
    if (action == kIgnore)
        return QStringLiteral("ignored");
    if (action == kReopen)
        return QStringLiteral("pending");
    return QStringLiteral("user_completed");
}

// What the action may do by the task's own state.
bool actionAllowed(const Json& task, const QString& action)
{
    const QString state = stringValue(task, "completion_state");
    if (!strictBoolValue(member(task, "manual_completion_allowed"))) {
        const bool allowed = action == kIgnore || (action == kReopen && state == QStringLiteral("ignored"));
        if (!allowed)
            return false;
    }
    // A state a source confirmed is not the student's to change.
    return state != QStringLiteral("verified_completed") && state != QStringLiteral("verified_submitted")
        && state != QStringLiteral("not_applicable");
}

} // namespace

void WhistleStore::applyCompletionAction(Json task, QString action, std::function<void(bool)> completion)
{
    auto refuse = [&completion] {
        if (completion)
            completion(false);
    };
    const QString identity = stringValue(task, "completion_identity");
    if (!dailyWritesEnabled()) {
        setCompletionErrorIdentity(identity);
        setCompletionError(kReadOnlyMessage);
        refuse();
        return;
    }
    if (!actionAllowed(task, action)) {
        refuse();
        return;
    }
    // Without an identity the overlay would touch every identity-less task
    // and the engine could not find the record.
    if (identity.isEmpty() || completionSaving().contains(identity)) {
        refuse();
        return;
    }

    TextSet saving = completionSaving();
    saving.insert(identity);
    setCompletionSaving(saving);
    setCompletionError(std::nullopt);
    setCompletionErrorIdentity(QString());

    const QString state = localState(action);
    m_optimisticCompletions[identity] = state;
    applyLocalCompletionState(identity, state);

    if (action == kComplete) {
        for (const TaskItem& updated : m_state.tasks) {
            if (updated.completionIdentity() == identity) {
                showCompletionToast(updated);
                break;
            }
        }
    } else if (action == kReopen && completionToast() && completionToast()->completionIdentity() == identity) {
        m_toastDismiss.reset();
        setCompletionToast(std::nullopt);
    }

    const QString resources = Bundle::resourcesPath();
    EngineInvocation invocation =
        engineCommandInvocation(m_python, m_project, resources, QStringLiteral("--completion-action"));
    invocation.output = EngineInvocation::Output::Discard;
    const Json request{{"identity", identity.toStdString()},
                       {"action", action.toStdString()},
                       {"fingerprint", stdStringValue(task, "completion_source_fingerprint")}};
    invocation.standardInput = QByteArray::fromStdString(request.dump());

    QPointer<WhistleStore> self(this);
    const bool runnable = !resources.isEmpty();
    runOnGlobalQueue([invocation, runnable, self, identity, task, completion = std::move(completion)]() mutable {
        // Without a bundle there is no engine to save with: not saved.
        const bool ok = runnable && runEngineBlocking(invocation).succeeded();
        runOnMainThread([self, identity, task, ok, completion = std::move(completion)]() mutable {
            if (self)
                self->finishCompletionAction(identity, task, ok, std::move(completion));
        });
    });
}

void WhistleStore::finishCompletionAction(const QString& identity, const Json& task, bool ok,
                                          std::function<void(bool)> completion)
{
    m_optimisticCompletions.erase(identity);
    TextSet saving = completionSaving();
    saving.remove(identity);
    setCompletionSaving(saving);
    const bool reopenQueued = m_queuedReopens.remove(identity);

    if (!ok) {
        // Back to the state before the action; a queued undo is dropped with it.
        m_toastDismiss.reset();
        setCompletionToast(std::nullopt);
        applyLocalCompletionState(identity, stringValue(task, "completion_state"));
        setCompletionErrorIdentity(identity);
        setCompletionError(kNotSavedMessage);
    } else if (reopenQueued) {
        // The reopen reloads when it ends.
        applyCompletionAction(task, kReopen, std::move(completion));
        return;
    }
    clearLoadedSignature();
    startLoad([completion = std::move(completion), ok] {
        if (completion)
            completion(ok);
    });
}

void WhistleStore::showCompletionToast(const TaskItem& task)
{
    m_toastDismiss.reset();
    setCompletionToast(task);
    // The timer dies with the store, so the dismissal never reaches a store
    // that is gone; a later toast replaces it and so cancels it.
    m_toastDismiss = clock().schedule(kToastDuration, false, [this] { setCompletionToast(std::nullopt); });
}

void WhistleStore::undoCompletion(std::function<void(bool)> completion)
{
    if (!completionToast()) {
        if (completion)
            completion(false);
        return;
    }
    const TaskItem toast = *completionToast();
    m_toastDismiss.reset();
    setCompletionToast(std::nullopt);
    const QString identity = toast.completionIdentity();
    if (completionSaving().contains(identity)) {
        // The completion is still being saved: show the reopen now and send
        // it once the completion's outcome is known.
        m_queuedReopens.insert(identity);
        m_optimisticCompletions[identity] = QStringLiteral("pending");
        applyLocalCompletionState(identity, QStringLiteral("pending"));
        return;
    }
    applyCompletionAction(toast.data, kReopen, std::move(completion));
}

} // namespace fw
